// SPDX-License-Identifier: MIT
// Open through the window's command: the dialog it shows, what a good file changes, that a file
// that cannot be loaded (or loads damaged) is reported without losing what is on screen, and that
// the next picture goes into the memory of the one on screen, which comes back if it fails.
#include "picturefile/JpegDecoderTesting.h"
#include "picturefile/LargeImageTesting.h"
#include "picturefile/RegularFile.h"
#include "testsupport/OpenEnd.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/ScreenPointer.h"
#include "testsupport/TintwiseHarness.h"
#include "tintwise/frmMain.h"
#include "tintwise/marking/MarkPlaneTesting.h"
#include "tintwise/marking/PictureLoading.h"
#include "tintwise/PhotoOpener.h"
#include "tintwise/PhotoOpenerTesting.h"
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/CommonDialogTesting.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"
#include "tintwise/StillStandIn.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>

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
            return answerOpenDialog(ofn, m_answer);
        });
    }
    void cleanup()
    {
        picturefile::SimulateJpegReadErrorAfter(-1);
        picturefile::SimulateLargeBufferOutOfMemory(false);
        picturefile::LimitJpegDecoderMemory(-1);
        setPhotoOpenerStateObserver(nullptr);
        simulateMarkPlaneOutOfMemory(false);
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
        waitForOpen(window);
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
        window.PicOrg->setPicture(picturefixtures::flatFixture({1000, 800}, qRgb(30, 30, 30)));
        window.PicPhoto->setPicture(window.PicOrg->picture());
        window.cmdBt[1]->click();
        window.PicPhoto->move(-120, -40);
        window.DownX = 77;
        window.DownY = 66;

        m_answer = m_dir.filePath(QStringLiteral("Ærø café.jpg"));
        QFile file(m_answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jpegBytes(picturefixtures::flatFixture({64, 48}, qRgb(20, 200, 20))));
        file.close();
        window.cmdBt[0]->click();
        // The click has returned with the Open still at work, the window busy: the rest comes from
        // the event loop, not from a loop inside the click.
        QVERIFY(window.Busy);
        QVERIFY(!window.cmdBt[0]->isEnabled() && !window.Frame1->isEnabled());
        QCOMPARE(window.PicOrg->picture().size(), QSize(1000, 800));
        waitForOpen(window);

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
        QTest::newRow("path too long")
            << uint(FNERR_BUFFERTOOSMALL)
            << QStringList{
                   QStringLiteral("The path of the chosen file is too long to open: Tintwise "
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
        const QImage picture = picturefixtures::flatFixture({30, 20}, qRgb(90, 90, 90));
        window.PicOrg->setPicture(picture);
        window.PicPhoto->setPicture(picture);
        window.cmdBt[0]->click();
        waitForOpen(window);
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
        const QImage picture = picturefixtures::flatFixture({300, 200}, qRgb(90, 90, 90));
        window.PicOrg->setPicture(picture);
        window.PicPhoto->setPicture(window.PicOrg->picture());
        window.cmdBt[1]->click();
        window.PicPhoto->move(-10, -20);
        const QImage marked = window.PicPhoto->bitmap().copy();

        window.cmdBt[0]->click();

        waitForOpen(window);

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
        const QByteArray whole =
            jpegBytes(picturefixtures::flatFixture({256, 256}, qRgb(200, 40, 40)));
        m_answer = m_dir.filePath(QStringLiteral("truncated.jpg"));
        QFile file(m_answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(whole.left(whole.size() / 2));
        file.close();

        frmMain window;
        window.cmdBt[0]->click();
        waitForOpen(window);
        QCOMPARE(window.PicOrg->picture().size(), QSize(256, 256));
        QCOMPARE(m_messages.size(), 1);
        // The file named in the quotes cindral uses too, "damaged" said once, and the decoder's
        // words quoted as its own.
        const QString path = QDir::toNativeSeparators(m_answer);
        QVERIFY2(
            m_messages[0].startsWith(QString::fromUtf8("\u201c%1\u201d was opened, but it is "
                                                       "damaged.\r\n\r\nThe JPEG decoder reports "
                                                       "\u201c")
                                         .arg(path)),
            qPrintable(m_messages[0]));
        QCOMPARE(m_messages[0].count(QStringLiteral("damaged")), 1);
    }

    // Opening over a picture that Open put on screen: a JPEG that fits goes into the same memory;
    // a PNG is decoded into memory the reader takes, the old picture untouched meanwhile.
    void opensIntoTheMemoryOfThePictureOnScreen_data()
    {
        using picturefixtures::noiseFixture;
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<QString>("memory");
        QTest::newRow("same size")
            << picturefixtures::encodeJpeg(noiseFixture(300, 300, 2)) << "same";
        QTest::newRow("smaller") << picturefixtures::encodeJpeg(noiseFixture(120, 90, 2)) << "same";
        QTest::newRow("larger") << picturefixtures::encodeJpeg(noiseFixture(400, 300, 2)) << "any";
        QTest::newRow("PNG") << picturefixtures::encodeWithQt(noiseFixture(300, 300, 2), "PNG")
                             << "other";
    }
    void opensIntoTheMemoryOfThePictureOnScreen()
    {
        QFETCH(QByteArray, next);
        QFETCH(QString, memory);
        frmMain window;
        window.show();
        openFile(window, QStringLiteral("first.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1)));
        const uchar* const first = window.PicOrg->picture().constBits();
        searchLowSaturation(window);

        const QString path = openFile(window, QStringLiteral("next.jpg"), next);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        const QImage expected = LoadPicture(path).image;
        const QString difference =
            picturefixtures::firstDifference(window.PicOrg->picture(), expected, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(window.PicPhoto->bitmap(), expected);
        QCOMPARE(window.PicPhoto->size(), expected.size());
        if (memory != "any")
            QCOMPARE(window.PicOrg->picture().constBits() == first, memory == "same");
        QVERIFY(window.PicPan->findChildren<QLabel*>().isEmpty());
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);
    }

    // A read error part-way through the new file, after its first rows went into the memory of the
    // picture on screen: the old picture comes back, pixel for pixel, with its marks, its size and
    // its place. It comes back from the bytes kept of its file when it was opened, so a file that
    // changed or went since makes no difference. A larger picture gets memory of its own, and the
    // old one comes back into that.
    void readErrorPartWayBringsThePictureBack_data()
    {
        QTest::addColumn<QSize>("nextSize");
        QTest::addColumn<QString>("oldFile");
        QTest::newRow("same size") << QSize(300, 300) << "unchanged";
        QTest::newRow("larger") << QSize(400, 300) << "unchanged";
        QTest::newRow("same size, old file changed since") << QSize(300, 300) << "changed";
        QTest::newRow("same size, old file removed since") << QSize(300, 300) << "removed";
        QTest::newRow("same size, marks taken away by Reset") << QSize(300, 300) << "reset";
    }
    void readErrorPartWayBringsThePictureBack()
    {
        QFETCH(QSize, nextSize);
        QFETCH(QString, oldFile);
        frmMain window;
        window.show();
        const QString oldPath =
            openFile(window, QStringLiteral("first.jpg"),
                     picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1)));
        searchLowSaturation(window);
        if (oldFile == "reset")
            window.cmdBt[2]->click();
        window.PicPhoto->move(-30, -40);
        window.DownX = 12;
        window.DownY = 34;
        const QImage unmarked = window.PicOrg->picture().copy();
        const QImage seen = window.PicPhoto->bitmap().copy();
        const int shownColumns = window.PicPhoto->marks().shownColumns();
        QCOMPARE(shownColumns, oldFile == "reset" ? 0 : 300);
        QCOMPARE(seen != unmarked, oldFile != "reset"); // marks are shown
        const uchar* const memory = window.PicOrg->picture().constBits();
        QList<PhotoOpener::State> states;
        bool marksLetGo = false; // their memory, while the new picture is decoded
        setPhotoOpenerStateObserver([&](PhotoOpener::State state) {
            states << state;
            if (state == PhotoOpener::State::Decoding)
                marksLetGo = window.PicPhoto->marks().size().isEmpty();
        });

        QFile old(oldPath);
        if (oldFile == "changed") {
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.seek(old.size() / 2));
            QVERIFY(old.putChar('\x55'));
            old.close();
        } else if (oldFile == "removed") {
            QVERIFY(old.remove());
        }
        picturefile::SimulateJpegReadErrorAfter(64 * 1024);
        const QByteArray next = picturefixtures::encodeJpeg(
            picturefixtures::noiseFixture(nextSize.width(), nextSize.height(), 2));
        QVERIFY(next.size() > 2 * 64 * 1024);
        openFile(window, QStringLiteral("next.jpg"), next);
        picturefile::SimulateJpegReadErrorAfter(-1);

        using S = PhotoOpener::State;
        QCOMPARE(states, (QList<S>{S::Checking, S::HandedOver, S::Decoding, S::BringingBack,
                                   S::BroughtBack}));
        if (nextSize == QSize(300, 300)) // back in the memory it was in
            QCOMPARE(window.PicOrg->picture().constBits(), memory);
        QVERIFY(marksLetGo); // and the marks made again by their rule
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("next.jpg")), qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(picturefile::SystemErrorText(EIO)),
                 qPrintable(m_messages[0]));
        QString difference =
            picturefixtures::firstDifference(window.PicOrg->picture(), unmarked, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        difference = picturefixtures::firstDifference(window.PicPhoto->bitmap(), seen, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(window.PicPhoto->marks().shownColumns(), shownColumns);
        QCOMPARE(window.PicPhoto->geometry(), QRect(-30, -40, 300, 300));
        QCOMPARE(window.PicOrg->size(), QSize(300, 300));
        QCOMPARE(window.DownX, 12);
        QCOMPARE(window.DownY, 34);
        QVERIFY(window.PicPan->findChildren<QLabel*>().isEmpty());
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);

        // Reset still shows the picture without its marks.
        window.cmdBt[2]->click();
        QCOMPARE(window.PicPhoto->bitmap(), unmarked);
    }

    // While the picture on screen is handed over, the viewport looks as it did, marks and all,
    // pixel for pixel: the still is taken before anything is let go. Whether the new picture
    // opens or fails and the old one is brought back, every state in between shows the same.
    void theStillShowsTheMarks_data()
    {
        QTest::addColumn<int>("readErrorAfter");
        QTest::newRow("opens") << -1;
        QTest::newRow("read error, brought back") << 64 * 1024;
    }
    void theStillShowsTheMarks()
    {
        using S = PhotoOpener::State;
        QFETCH(int, readErrorAfter);
        frmMain window;
        window.show();
        openFile(window, QStringLiteral("first.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1)));
        searchLowSaturation(window);
        const QImage before = window.PicPan->grab().toImage();
        QVERIFY(window.PicPhoto->bitmap() != window.PicOrg->picture()); // marks are shown
        QList<S> grabbedIn;
        QStringList differences;
        setPhotoOpenerStateObserver([&](S state) {
            if (state != S::HandedOver && state != S::Decoding && state != S::BringingBack
                && state != S::BroughtBack)
                return;
            grabbedIn << state;
            const QString difference =
                picturefixtures::firstDifference(window.PicPan->grab().toImage(), before, 0);
            if (!difference.isEmpty())
                differences << QStringLiteral("%1: %2").arg(int(state)).arg(difference);
        });
        picturefile::SimulateJpegReadErrorAfter(readErrorAfter);
        openFile(window, QStringLiteral("next.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 2)));
        QCOMPARE(grabbedIn.mid(0, 2), (QList<S>{S::HandedOver, S::Decoding}));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // An Open that fails before anything is handed over leaves the picture on screen, its marks,
    // its memory and its place as they were. A new picture larger than the kept memory asks for
    // memory of its own first, and fails when there is none; a picture whose memory something else
    // still holds is not handed over at all (that would free nothing), and the new one fails
    // beside it. Both are decided on the window's thread from the seams' settings, with no race
    // against the loading thread, so one run of each shows the path every time.
    void failedBeforeTheHandOverKeepsEverything_data()
    {
        using S = PhotoOpener::State;
        QTest::addColumn<QSize>("nextSize");
        QTest::addColumn<bool>("noMemory");
        QTest::addColumn<bool>("holdPicture");
        QTest::addColumn<int>("readErrorAfter");
        QTest::addColumn<QList<S>>("states");
        QTest::addColumn<QString>("reason");
        QTest::newRow("larger, no memory for it")
            << QSize(1000, 700) << true << false << -1 << QList<S>{S::Checking, S::Failed}
            << "There is not enough memory to open the picture (1000 x 700 pixels";
        QTest::newRow("picture held elsewhere, read error")
            << QSize(300, 300) << false << true << 64 * 1024
            << QList<S>{S::Checking, S::Decoding, S::Failed} << picturefile::SystemErrorText(EIO);
    }
    void failedBeforeTheHandOverKeepsEverything()
    {
        using S = PhotoOpener::State;
        QFETCH(QSize, nextSize);
        QFETCH(bool, noMemory);
        QFETCH(bool, holdPicture);
        QFETCH(int, readErrorAfter);
        QFETCH(QList<S>, states);
        QFETCH(QString, reason);
        frmMain window;
        window.show();
        openFile(window, QStringLiteral("first.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1)));
        searchLowSaturation(window);
        window.PicPhoto->move(-30, -40);
        const QImage unmarked = window.PicOrg->picture().copy();
        const QImage seen = window.PicPhoto->bitmap().copy();
        const QImage viewport = window.PicPan->grab().toImage();
        const uchar* const memory = window.PicOrg->picture().constBits();
        const QImage held = holdPicture ? window.PicOrg->picture() : QImage();
        QList<S> seenStates;
        setPhotoOpenerStateObserver([&seenStates](S state) { seenStates << state; });
        const QByteArray next = picturefixtures::encodeJpeg(
            picturefixtures::noiseFixture(nextSize.width(), nextSize.height(), 2));
        picturefile::SimulateLargeBufferOutOfMemory(noMemory);
        picturefile::SimulateJpegReadErrorAfter(readErrorAfter);
        openFile(window, QStringLiteral("next.jpg"), next);
        picturefile::SimulateJpegReadErrorAfter(-1);
        picturefile::SimulateLargeBufferOutOfMemory(false);

        QCOMPARE(seenStates, states);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("next.jpg")), qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(reason), qPrintable(m_messages[0]));
        QCOMPARE(window.PicOrg->picture().constBits(), memory);
        QString difference =
            picturefixtures::firstDifference(window.PicOrg->picture(), unmarked, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        difference = picturefixtures::firstDifference(window.PicPhoto->bitmap(), seen, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        difference = picturefixtures::firstDifference(window.PicPan->grab().toImage(), viewport, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(window.PicPhoto->geometry(), QRect(-30, -40, 300, 300));
        QVERIFY(window.PicPan->findChildren<QLabel*>().isEmpty());
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);
    }

    // When the decoder finds no working memory for the old picture after the new one failed, both
    // boxes are left empty and the message says why, the reason going on in lower case after its
    // colon.
    void pictureLostWhenItCannotBeDecodedAgain()
    {
        using S = PhotoOpener::State;
        frmMain window;
        window.show();
        picturefixtures::JpegOptions progressive;
        progressive.progressive = true;
        openFile(
            window, QStringLiteral("first.jpg"),
            picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1), progressive));
        searchLowSaturation(window);
        QList<S> states;
        setPhotoOpenerStateObserver([&states](S state) {
            states << state;
            if (state == S::Decoding) // the new file's decoder is set up by now, the old one's not
                picturefile::LimitJpegDecoderMemory(1024);
        });
        picturefile::SimulateJpegReadErrorAfter(64 * 1024);
        openFile(window, QStringLiteral("next.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 2)));
        picturefile::SimulateJpegReadErrorAfter(-1);
        picturefile::LimitJpegDecoderMemory(-1);

        QCOMPARE(states.last(), S::Lost);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].endsWith(QStringLiteral(
                     "The picture that was open could not be shown again: there is not enough "
                     "memory to decode the picture (300 x 300 pixels).")),
                 qPrintable(m_messages[0]));
        QVERIFY(!window.PicOrg->hasPicture() && !window.PicPhoto->hasPicture());
        QVERIFY(window.PicPan->findChildren<QLabel*>().isEmpty());
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);
    }

    // While the still stands in for the viewport, a press, a drag and a plain move over it reach
    // no picture box: the caption keeps what it said and the picture stays where it was. The same
    // pointer on the viewport itself reaches the working box, so the events are the ones that
    // would.
    void theStillPassesNoPointerEvent()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        openFile(window, QStringLiteral("first.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(900, 700, 1)));
        QSignalSpy downs(window.PicPhoto, &PictureBox::MouseDown);
        QSignalSpy moves(window.PicPhoto, &PictureBox::MouseMove);
        auto drag = [&window] { dragOverTheViewport(window); };

        const std::unique_ptr<QLabel> still = showStillOver(*window.PicPan);
        const QString caption = window.windowTitle();
        drag();
        QCOMPARE(downs.size(), 0);
        QCOMPARE(moves.size(), 0);
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(window.PicPhoto->pos(), QPoint(0, 0));

        still->hide();
        drag();
        QCOMPARE(downs.size(), 1);
        QVERIFY(moves.size() >= 2);
        QCOMPARE(window.PicPhoto->pos(), QPoint(-20, -20));
    }

    // The states an Open goes through, as the window's thread sees them, for each way it can go.
    void statesOfAnOpen_data()
    {
        using S = PhotoOpener::State;
        using picturefixtures::noiseFixture;
        QTest::addColumn<bool>("pictureBefore"); // one that Open put on screen
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<int>("readErrorAfter");
        QTest::addColumn<QList<S>>("states");
        const QByteArray jpeg = picturefixtures::encodeJpeg(noiseFixture(300, 300, 2));
        const QByteArray png = picturefixtures::encodeWithQt(noiseFixture(300, 300, 2), "PNG");
        QTest::newRow("first picture")
            << false << jpeg << -1 << QList<S>{S::Checking, S::Decoding, S::Shown};
        QTest::newRow("over a picture")
            << true << jpeg << -1 << QList<S>{S::Checking, S::HandedOver, S::Decoding, S::Shown};
        QTest::newRow("PNG over a picture") << true << png << -1 << QList<S>{S::Checking, S::Shown};
        QTest::newRow("not a picture")
            << true << QByteArray("text") << -1 << QList<S>{S::Checking, S::Failed};
        QTest::newRow("read error, first picture")
            << false << jpeg << 64 * 1024 << QList<S>{S::Checking, S::Decoding, S::Failed};
        QTest::newRow("read error over a picture")
            << true << jpeg << 64 * 1024
            << QList<S>{S::Checking, S::HandedOver, S::Decoding, S::BringingBack, S::BroughtBack};
    }
    void statesOfAnOpen()
    {
        using S = PhotoOpener::State;
        QFETCH(bool, pictureBefore);
        QFETCH(QByteArray, next);
        QFETCH(int, readErrorAfter);
        QFETCH(QList<S>, states);
        frmMain window;
        window.show();
        if (pictureBefore)
            openFile(window, QStringLiteral("first.jpg"),
                     picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1)));
        QList<S> seen;
        setPhotoOpenerStateObserver([&seen](S state) { seen << state; });
        picturefile::SimulateJpegReadErrorAfter(readErrorAfter);
        openFile(window, QStringLiteral("next.jpg"), next);
        picturefile::SimulateJpegReadErrorAfter(-1);
        QCOMPARE(seen, states);
        QVERIFY(!window.Busy && window.cmdBt[0]->isEnabled());
    }

    // When the old picture comes back but there is no memory left for its marks, it comes back
    // unmarked, and the message says that the marks are not shown.
    void broughtBackWithoutMemoryForItsMarks()
    {
        frmMain window;
        window.show();
        openFile(window, QStringLiteral("first.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1)));
        searchLowSaturation(window);
        const QImage unmarked = window.PicOrg->picture().copy();
        setPhotoOpenerStateObserver([](PhotoOpener::State state) {
            if (state == PhotoOpener::State::Decoding)
                simulateMarkPlaneOutOfMemory(true);
        });
        picturefile::SimulateJpegReadErrorAfter(64 * 1024);
        openFile(window, QStringLiteral("next.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 2)));
        picturefile::SimulateJpegReadErrorAfter(-1);
        simulateMarkPlaneOutOfMemory(false);

        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].endsWith(QStringLiteral(
                     "There was not enough memory to show the marks of the last search again.")),
                 qPrintable(m_messages[0]));
        QCOMPARE(window.PicOrg->picture(), unmarked);
        QCOMPARE(window.PicPhoto->bitmap(), unmarked);
        QVERIFY(window.cmdBt[0]->isEnabled() && !window.Busy);
    }

    // While the new picture is decoded into the memory of the old one: the still stands in for the
    // viewport, both boxes have let go of the picture, every command is disabled, closing is
    // refused, and a press, a drag and a move over the still reach no picture box (the caption
    // keeps what it said, the picture does not move).
    void whileHandedOver()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        openFile(window, QStringLiteral("first.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(900, 700, 1)));
        const QString caption = window.windowTitle();
        QSignalSpy downs(window.PicPhoto, &PictureBox::MouseDown);
        QSignalSpy moves(window.PicPhoto, &PictureBox::MouseMove);
        bool checked = false;
        bool stillUp = false, released = false, disabled = false, stayedOpen = false;
        QStringList saidOnClose;
        setPhotoOpenerStateObserver([&](PhotoOpener::State state) {
            if (state != PhotoOpener::State::Decoding)
                return;
            checked = true;
            const QList<QLabel*> stills = window.PicPan->findChildren<QLabel*>();
            stillUp = stills.size() == 1 && stills[0]->isVisible()
                      && stills[0]->geometry() == window.PicPan->rect();
            released = !window.PicOrg->hasPicture() && !window.PicPhoto->hasPicture();
            disabled = window.Busy && !window.cmdBt[0]->isEnabled() && !window.cmdBt[5]->isEnabled()
                       && !window.HSSatu->isEnabled();
            dragOverTheViewport(window);
            const QStringList before = m_messages;
            window.close();
            stayedOpen = window.isVisible();
            saidOnClose = m_messages.mid(before.size());
        });
        openFile(window, QStringLiteral("next.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(900, 700, 2)));
        QVERIFY(checked);
        QVERIFY(stillUp);
        QVERIFY(released);
        QVERIFY(disabled);
        QCOMPARE(downs.size(), 0);
        QCOMPARE(moves.size(), 0);
        QCOMPARE(window.windowTitle(), caption);
        QVERIFY(stayedOpen);
        QCOMPARE(saidOnClose, QStringList{QStringLiteral("in process...")});
        QCOMPARE(window.PicPhoto->pos(), QPoint(0, 0));
        QCOMPARE(window.PicOrg->picture().size(), QSize(900, 700));
        QVERIFY(window.PicPan->findChildren<QLabel*>().isEmpty());
    }

    // After an Open into the memory of the picture on screen, a search that finds no memory for
    // its marks says so, marks nothing, and leaves every control enabled.
    void searchWithoutMemoryForMarksAfterAnOpen()
    {
        frmMain window;
        window.show();
        openFile(window, QStringLiteral("first.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(300, 300, 1)));
        openFile(window, QStringLiteral("next.jpg"),
                 picturefixtures::encodeJpeg(picturefixtures::noiseFixture(400, 300, 2)));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        simulateMarkPlaneOutOfMemory(true);
        searchLowSaturation(window);
        simulateMarkPlaneOutOfMemory(false);
        QCOMPARE(m_messages, QStringList{QStringLiteral("There is not enough memory to mark this "
                                                        "picture (400 x 300 pixels).")});
        QCOMPARE(window.PicPhoto->bitmap(), window.PicOrg->picture());
        QVERIFY(!window.Busy);
        const QList<QWidget*> controls{window.cmdBt[0], window.cmdBt[1], window.cmdBt[2],
                                       window.cmdBt[3], window.cmdBt[5], window.Frame1,
                                       window.Frame2,   window.HScroll1, window.HSSatu};
        for (QWidget* control : controls)
            QVERIFY(control->isEnabled());
    }

private:
    // A press, a drag to the upper left, a release and a plain move, over the viewport.
    static void dragOverTheViewport(frmMain& window)
    {
        const QPoint viewport = window.PicPan->mapTo(&window, QPoint(0, 0));
        screenpointer::moveTo(&window, viewport + QPoint(40, 30));
        screenpointer::press(&window, viewport + QPoint(40, 30));
        screenpointer::moveTo(&window, viewport + QPoint(20, 10), Qt::LeftButton);
        screenpointer::release(&window, viewport + QPoint(20, 10));
        screenpointer::moveTo(&window, viewport + QPoint(50, 50));
    }

    // Writes the file and opens it through the window's Open command.
    QString openFile(frmMain& window, const QString& name, const QByteArray& bytes)
    {
        m_answer = m_dir.filePath(name);
        QFile file(m_answer);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(m_answer));
        file.close();
        window.cmdBt[0]->click();
        waitForOpen(window);
        return m_answer;
    }

    // The low-saturation search up to 20 %, "check 0%" ticked: it marks a good part of a noisy
    // picture.
    static void searchLowSaturation(frmMain& window)
    {
        window.HSSatu->setValue(20);
        window.Check1->setChecked(true);
        window.cmdBt[5]->click();
    }

    QTemporaryDir m_dir;
    QString m_answer;
    OPENFILENAMEA m_asked;
    QByteArray m_filter;
    QStringList m_messages;
};

QTEST_MAIN(TestOpenPhoto)
#include "tst_open_photo.moc"
