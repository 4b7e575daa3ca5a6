// SPDX-License-Identifier: MIT
// The shared table of picture files through the engine's bitmaps: each file loads, loads damaged
// or is refused as the table says, with exactly the picture reader's pixels at depth 32.
#include "cindral/engine/EngineFiles.h"
#include "cindral/engine/RunTime.h"
#include "testsupport/PictureFileTable.h"

#include <QFile>
#include <QtTest>

#include <cstring>

// Runs once per row of the shared table: the row's bytes go to a file in the fixture folder, the
// engine opens it by path, and status, message and pixels are gathered into one outcome. That
// outcome is then checked against a direct read of the same file.
class TestPictureTable : public QObject {
    Q_OBJECT

    picturefixtures::FixtureFolder m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void sharedTable_data()
    {
        picturefiletable::addColumns();
        picturefiletable::addRows();
    }

    void sharedTable()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.write(bytes, QStringLiteral("picture.bmp"));

        int32_t id = 0;
        const int32_t status = GetBitmapFromFile(QFile::encodeName(path).constData(), &id);
        picturefiletable::Outcome outcome;
        // Damaged files count as opened too, so their pixels are also compared; a refused file
        // leaves the image null.
        outcome.opened = status >= 0;
        outcome.warned = status == kBitmapDamaged;
        outcome.message = QString::fromUtf8(GetLastBitmapError());
        if (outcome.opened) {
            int32_t size = 0, rowBytes = 0, depth = 0, width = 0, height = 0;
            // The size must come first, as it allocates the buffer that GetBitmapData fills.
            QCOMPARE(GetBitmapInfo(id, nullptr, &size, nullptr), 0);
            QByteArray bits(size, '\0');
            QCOMPARE(GetBitmapData(id, &rowBytes, &depth, &width, &height, nullptr,
                                   reinterpret_cast<unsigned char*>(bits.data()), nullptr),
                     0);
            QCOMPARE(depth, 32);
            QCOMPARE(rowBytes, 4 * width);
            // Rows without padding, 12 bytes for a width of 3, match RGB32 scan lines, so one
            // memcpy can move the whole picture.
            QCOMPARE(qint64(size), qint64(rowBytes) * height);
            outcome.image = QImage(width, height, QImage::Format_RGB32);
            std::memcpy(outcome.image.bits(), bits.constData(), std::size_t(size));
            DiscardBitmap(id);
        }
        // Passing the engine's own limits keeps differing limits from causing a mismatch.
        picturefiletable::checkRow(outcome,
                                   picturefile::ReadPictureFile(path, rt::EnginePictureLimits()));
    }
};

QTEST_MAIN(TestPictureTable)
#include "tst_picture_table.moc"
