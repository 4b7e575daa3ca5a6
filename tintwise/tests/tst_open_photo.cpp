// SPDX-License-Identifier: MIT
// Open through the window's command: the dialog it shows, what a good file changes, and that a
// file that cannot be loaded (or loads damaged) is reported without losing what is on screen.
#include "CommonDialog.h"
#include "MessageBox.h"
#include "frmMain.h"

#include <QBuffer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cstring>

namespace {

QByteArray jpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

QImage flat(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestOpenPhoto : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setMessageBoxHandler([this](const QString& text) { m_messages << text; });
        setOpenFileNameHandler([this](OPENFILENAMEA& ofn) {
            m_asked = ofn;
            m_filter = QByteArray(ofn.lpstrFilter, 24);
            if (m_answer.isNull())
                return 0;
            const QByteArray path = m_answer.toUtf8();
            std::memcpy(ofn.lpstrFile, path.constData(), size_t(path.size()) + 1);
            return 1;
        });
    }
    void cleanup()
    {
        setMessageBoxHandler(nullptr);
        setOpenFileNameHandler(nullptr);
        m_messages.clear();
        m_answer.clear();
    }

    void asksForAJpgWithTheWindowAsOwner()
    {
        frmMain window;
        window.show();
        window.cmdBt[0]->click();
        QCOMPARE(m_asked.lStructSize, 76u);
        QCOMPARE(m_filter, QByteArray("Jpg File (*.jpg)\0*.jpg\0\0", 24));
        QCOMPARE(m_asked.nFilterIndex, 1u);
        QCOMPARE(m_asked.hwndOwner, window.winId());
        QCOMPARE(m_asked.Flags, OFN_FILEMUSTEXIST | OFN_EXPLORER);
        QCOMPARE(m_asked.nMaxFile, 1260u);
        QVERIFY(m_messages.isEmpty()); // cancelled: nothing said, nothing changed
        QVERIFY(!window.PicOrg->hasPicture());
    }

    // A new picture lands on both boxes at its own size, unmarked, at the top-left corner of the
    // viewport, with the grab point cleared.
    void opensAPictureAfterPanningAndMarks()
    {
        frmMain window;
        window.show();
        window.PicOrg->setPicture(flat({1000, 800}, qRgb(30, 30, 30)));
        window.PicPhoto->setPicture(window.PicOrg->picture());
        window.cmdBt[1]->click();
        window.PicPhoto->move(-120, -40);
        window.DownX = 77;
        window.DownY = 66;

        m_answer = m_dir.filePath(QStringLiteral("Ærø café.jpg"));
        QFile file(m_answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jpegBytes(flat({64, 48}, qRgb(20, 200, 20))));
        file.close();
        window.cmdBt[0]->click();

        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(window.PicOrg->picture().size(), QSize(64, 48));
        QCOMPARE(window.PicOrg->size(), QSize(64, 48));
        QCOMPARE(window.PicPhoto->size(), QSize(64, 48));
        QCOMPARE(window.PicPhoto->pos(), QPoint(0, 0));
        QCOMPARE(window.DownX, 0);
        QCOMPARE(window.DownY, 0);
        QCOMPARE(window.PicPhoto->bitmap().pixel(0, 0), window.PicOrg->picture().pixel(0, 0));
        QVERIFY(qGreen(window.PicPhoto->bitmap().pixel(0, 0)) > 180);
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);
    }

    // A cancelled dialog says nothing; a chosen path too long for the dialog's buffer is said, and
    // the picture on screen stays.
    void dialogWithoutAChoice_data()
    {
        QTest::addColumn<uint>("error");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancelled") << 0u << QStringList{};
        QTest::newRow("path too long") << uint(FNERR_BUFFERTOOSMALL)
                                       << QStringList{QStringLiteral(
                                              "The path of the chosen file is too long to open: Tintwise "
                                              "takes paths of up to 1259 bytes.\r\n\r\nMove the picture "
                                              "to a shorter path and open it again.")};
    }
    void dialogWithoutAChoice()
    {
        QFETCH(uint, error);
        QFETCH(QStringList, messages);
        setOpenFileNameHandler([error](OPENFILENAMEA&) {
            setCommDlgExtendedError(error);
            return 0;
        });
        frmMain window;
        window.show();
        const QImage picture = flat({30, 20}, qRgb(90, 90, 90));
        window.PicOrg->setPicture(picture);
        window.PicPhoto->setPicture(picture);
        window.cmdBt[0]->click();
        QCOMPARE(m_messages, messages);
        QCOMPARE(window.PicOrg->picture(), picture);
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);
    }

    // Whatever goes wrong, both pictures, the marks and the pan position stay, and the message
    // names the file and the reason.
    void failedOpenKeepsEverything_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a picture") << "notes.jpg" << QByteArray("just some text\n");
        QTest::newRow("empty file") << "empty.jpg" << QByteArray();
        QTest::newRow("missing file") << "missing.jpg" << QByteArray("<none>");
        // Open must refuse a pipe without reading from it: no writer ever comes, so a read would
        // hang the test until its time limit.
        QTest::newRow("named pipe") << "pipe.jpg" << QByteArray("<fifo>");
    }
    void failedOpenKeepsEverything()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        m_answer = m_dir.filePath(name);
        if (content == "<fifo>") {
            QCOMPARE(mkfifo(QFile::encodeName(m_answer).constData(), 0600), 0);
        } else if (content != "<none>") {
            QFile file(m_answer);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        frmMain window;
        window.show();
        const QImage picture = flat({300, 200}, qRgb(90, 90, 90));
        window.PicOrg->setPicture(picture);
        window.PicPhoto->setPicture(window.PicOrg->picture());
        window.cmdBt[1]->click();
        window.PicPhoto->move(-10, -20);
        const QImage marked = window.PicPhoto->bitmap().copy();

        window.cmdBt[0]->click();

        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(name), qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].split("\r\n\r\n").value(1).size() > 5, qPrintable(m_messages[0]));
        QCOMPARE(window.PicOrg->picture(), picture);
        QCOMPARE(window.PicPhoto->picture(), picture);
        QCOMPARE(window.PicPhoto->bitmap(), marked);
        QCOMPARE(window.PicPhoto->pos(), QPoint(-10, -20));
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);
    }

    void damagedPictureOpensWithAWarning()
    {
        const QByteArray whole = jpegBytes(flat({256, 256}, qRgb(200, 40, 40)));
        m_answer = m_dir.filePath(QStringLiteral("truncated.jpg"));
        QFile file(m_answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(whole.left(whole.size() / 2));
        file.close();

        frmMain window;
        window.cmdBt[0]->click();
        QCOMPARE(window.PicOrg->picture().size(), QSize(256, 256));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("truncated.jpg")), qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(QStringLiteral("damaged")), qPrintable(m_messages[0]));
    }

private:
    QTemporaryDir m_dir;
    QString m_answer;
    OPENFILENAMEA m_asked;
    QByteArray m_filter;
    QStringList m_messages;
};

QTEST_MAIN(TestOpenPhoto)
#include "tst_open_photo.moc"
