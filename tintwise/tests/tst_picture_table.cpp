// SPDX-License-Identifier: MIT
// The shared table of picture files through Tintwise's loading: each file opens, warns or is
// refused as the table says (in the words Open shows), with exactly the picture reader's pixels.
#include "testsupport/PictureFileTable.h"
#include "tintwise/marking/PictureLoading.h"
#include "tintwise/marking/PictureLoadingLimits.h"
#include "tintwise/PhotoOpening.h"

#include <QFile>
#include <QtTest>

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
        const QString path = m_dir.write(bytes, QStringLiteral("picture.jpg"));

        const LoadedPicture loaded = LoadPicture(path);
        picturefiletable::Outcome outcome;
        outcome.opened = loaded.ok();
        outcome.warned = !loaded.warning.isEmpty();
        outcome.image = loaded.image;
        // A damaged picture is told as Open tells it: the warning names the damage, the message
        // around it says that the picture is damaged.
        outcome.message = !loaded.ok()               ? loaded.error
                          : loaded.warning.isEmpty() ? QString()
                                                     : describeOpenWarning(path, loaded);
        picturefiletable::checkRow(outcome,
                                   picturefile::ReadPictureFile(path, TintwisePictureLimits()));
    }
};

QTEST_GUILESS_MAIN(TestPictureTable)
#include "tst_picture_table.moc"
