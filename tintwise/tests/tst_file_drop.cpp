// SPDX-License-Identifier: MIT
// A file dropped on the window opens as Open does: which drags the window takes, that a taken one
// changes what Open changes, that a refused file gets Open's own message and loses nothing, and
// that nothing is taken while Open could not be pressed.
#include "testsupport/FileDrops.h"
#include "testsupport/OpenEnd.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/TintwiseHarness.h"
#include "tintwise/frmMain.h"
#include "tintwise/PhotoOpening.h"
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/CommonDialogTesting.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using filedrops::afterDrop;
using filedrops::dragAndDrop;
using filedrops::fileOf;

namespace {

const QString kPicture = QStringLiteral("Ærø café 1.jpg"); // spaces and letters beyond ASCII

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A window showing a marked, panned picture with a grab point, as Open finds it.
void showMarkedPicture(frmMain& window)
{
    window.show();
    window.PicOrg->setPicture(picturefixtures::flatFixture({300, 200}, qRgb(90, 90, 90)));
    window.PicPhoto->setPicture(window.PicOrg->picture());
    window.cmdBt[1]->click();
    window.PicPhoto->move(-10, -20);
    window.DownX = 7;
    window.DownY = 8;
}

} // namespace

class TestFileDrop : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(m_dir.filePath(kPicture),
                          picturefixtures::encodeJpeg(
                              picturefixtures::flatFixture({64, 48}, qRgb(20, 200, 20)))));
        QVERIFY(writeFile(
            m_dir.filePath("other.jpg"),
            picturefixtures::encodeJpeg(picturefixtures::flatFixture({8, 8}, qRgb(1, 2, 3)))));
        QVERIFY(QDir(m_dir.path()).mkpath("a folder.jpg"));
        // Open's dialog, answered as a user would, and counted; a drop must never reach it.
        m_harness.emplace();
    }
    void cleanup() { m_harness.reset(); }

    // Each drag either is taken at enter, move and drop (as a copy) and opens the picture, or is
    // refused at enter and changes nothing.
    void takesOneLocalFileOnly_data()
    {
        filedrops::addDragRows(kPicture, "other.jpg", "a folder.jpg");
    }
    void takesOneLocalFileOnly()
    {
        QFETCH(filedrops::MakeData, data);
        QFETCH(int, offered);
        QFETCH(bool, taken);
        frmMain window;
        showMarkedPicture(window);

        const auto mime = data(QDir(m_dir.path()));
        const filedrops::DragOutcome outcome = dragAndDrop(window, *mime, Qt::DropActions(offered));
        afterDrop();
        waitForOpen(window);

        QVERIFY2(taken ? outcome.taken() : outcome.refused(), outcome.text().constData());
        QVERIFY2(m_harness->messages.isEmpty(), qPrintable(m_harness->messages.join('\n')));
        QCOMPARE(window.PicOrg->picture().size(), taken ? QSize(64, 48) : QSize(300, 200));
        QCOMPARE(m_harness->dialogs, 0);
    }

    // What Open changes: both pictures, the marks gone, the pan position and the grab point reset.
    void dropOpensAsOpenDoes()
    {
        frmMain window;
        showMarkedPicture(window);

        const auto mime = fileOf(m_dir.filePath(kPicture));
        QVERIFY(dragAndDrop(window, *mime).dropped);
        QCOMPARE(window.PicOrg->picture().size(), QSize(300, 200)); // opened just after the drop
        afterDrop();
        waitForOpen(window);

        QVERIFY2(m_harness->messages.isEmpty(), qPrintable(m_harness->messages.join('\n')));
        QCOMPARE(m_harness->dialogs, 0);
        QCOMPARE(window.PicOrg->size(), QSize(64, 48));
        QCOMPARE(window.PicPhoto->size(), QSize(64, 48));
        QCOMPARE(window.PicPhoto->bitmap(), window.PicOrg->picture());
        QVERIFY(qGreen(window.PicPhoto->bitmap().pixel(0, 0)) > 180);
        QCOMPARE(window.PicPhoto->pos(), QPoint(0, 0));
        QCOMPARE(window.DownX, 0);
        QCOMPARE(window.DownY, 0);
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);

        // The answer went with that Open: the next click shows the dialog again.
        window.cmdBt[0]->click();
        waitForOpen(window);
        QCOMPARE(m_harness->dialogs, 1);
    }

    // A file Open refuses gets the very message Open gives for it, and everything on screen stays.
    void refusedFileSaysWhatOpenSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("vanishes"); // removed between the drop and the opening
        QTest::newRow("not a picture") << "notes.jpg" << QByteArray("just some text\n") << false;
        QTest::newRow("empty") << "empty file.jpg" << QByteArray() << false;
        QTest::newRow("vanished") << "gone.jpg"
                                  << picturefixtures::encodeJpeg(
                                         picturefixtures::flatFixture({4, 4}, 0))
                                  << true;
    }
    void refusedFileSaysWhatOpenSays()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, vanishes);
        const QString path = m_dir.filePath(name);
        QVERIFY(writeFile(path, content));

        frmMain window;
        showMarkedPicture(window);
        const QImage marked = window.PicPhoto->bitmap().copy();
        const auto mime = fileOf(path);
        QVERIFY(dragAndDrop(window, *mime).dropped);
        if (vanishes)
            QVERIFY(QFile::remove(path));
        afterDrop();
        waitForOpen(window);
        const QStringList dropped = m_harness->messages;

        QCOMPARE(dropped.size(), 1);
        QCOMPARE(window.PicOrg->picture().size(), QSize(300, 200));
        QCOMPARE(window.PicPhoto->bitmap(), marked);
        QCOMPARE(window.PicPhoto->pos(), QPoint(-10, -20));
        QCOMPARE(window.DownX, 7);
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);

        m_harness->messages.clear();
        m_harness->openPath = path;
        window.cmdBt[0]->click();
        waitForOpen(window);
        QCOMPARE(dropped, m_harness->messages);
    }

    // A path too long for Open's dialog is refused with Open's words for it.
    void pathTooLongForOpen()
    {
        QString folder = m_dir.path();
        while (folder.toUtf8().size() < 1300)
            folder += '/' + QString(200, u'd');
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/picture.jpg";
        QVERIFY(
            writeFile(path, picturefixtures::encodeJpeg(picturefixtures::flatFixture({4, 4}, 0))));

        frmMain window;
        showMarkedPicture(window);
        const auto mime = fileOf(path);
        QVERIFY(dragAndDrop(window, *mime).dropped);
        afterDrop();
        waitForOpen(window);
        QCOMPARE(m_harness->messages, QStringList{describePathTooLong()});
        QCOMPARE(window.PicOrg->picture().size(), QSize(300, 200));
    }

    // During a search the Open button cannot be pressed: a drag is refused, and a drop taken just
    // before the search began is let go when its turn comes, leaving no answer behind.
    void nothingIsTakenDuringASearch()
    {
        frmMain window;
        showMarkedPicture(window);
        const auto mime = fileOf(m_dir.filePath(kPicture));
        filedrops::DragOutcome duringSearch{true, true, true, Qt::CopyAction};
        bool wasBusy = false;
        // Runs at the search's first yield to the event loop.
        QMetaObject::invokeMethod(
            &window,
            [&] {
                wasBusy = window.Busy;
                duringSearch = dragAndDrop(window, *mime);
            },
            Qt::QueuedConnection);
        window.cmdBt[1]->click();
        QVERIFY(wasBusy);
        QVERIFY(!duringSearch.entered && !duringSearch.dropped);

        QVERIFY(dragAndDrop(window, *mime).dropped);
        window.cmdBt[5]->click(); // the queued opening runs inside this search, and must do nothing
        afterDrop();
        waitForOpen(window);
        QCOMPARE(window.PicOrg->picture().size(), QSize(300, 200));
        QVERIFY(m_harness->messages.isEmpty());

        m_harness->openPath.clear(); // the next Open asks the user, who cancels
        window.cmdBt[0]->click();
        waitForOpen(window);
        QCOMPARE(m_harness->dialogs, 1);
        QCOMPARE(window.PicOrg->picture().size(), QSize(300, 200));
    }

    // A modal window (a message box) keeps clicks on Open out, and so drops too.
    void nothingIsTakenUnderAModalWindow()
    {
        frmMain window;
        showMarkedPicture(window);
        QMessageBox box(QMessageBox::NoIcon, AppTitle(), "in process...", QMessageBox::Ok, &window);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        const auto mime = fileOf(m_dir.filePath(kPicture));
        QVERIFY(!dragAndDrop(window, *mime).entered);
        box.close();
        QVERIFY(dragAndDrop(window, *mime).dropped);
        afterDrop();
        waitForOpen(window);
        QCOMPARE(window.PicOrg->picture().size(), QSize(64, 48));
    }

private:
    QTemporaryDir m_dir;
    std::optional<TintwiseHarness> m_harness;
};

QTEST_MAIN(TestFileDrop)
#include "tst_file_drop.moc"
