// SPDX-License-Identifier: MIT
// The main window through its controls: the commands, the scroll-bar labels, the geometry kept on
// resize, the pixel inspector in the caption and panning.
#include "tintwise/frmMain.h"
#include "tintwise/platform/Application.h"
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/CommonDialogTesting.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Puts the same picture in both boxes without going through Open or its dialog. PicOrg gets it
// first and PicPhoto takes what PicOrg then holds, so the two start out equal and a later
// difference comes from marks on the working box. The conversion gives each test the same 32-bit
// format, whatever image it built.
void showPicture(frmMain& window, const QImage& picture)
{
    window.PicOrg->setPicture(picture.convertToFormat(QImage::Format_RGB32));
    window.PicPhoto->setPicture(window.PicOrg->picture());
}

// A mouse event on the working picture box, at a position in its own pixels.
void sendMouse(QWidget* box, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               QPointF at)
{
    // The position goes in as given, even when it lies outside the box, which is how the tests
    // reach negative coordinates. sendEvent runs the handlers before it returns, so a caller can
    // compare the result at once, and the window need not be shown.
    QMouseEvent event(type, at, box->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
}

void moveOver(frmMain& window, QPointF at, Qt::MouseButtons buttons = Qt::NoButton)
{
    // In Qt a move is caused by no button, so the button argument is NoButton and the buttons held
    // during a drag travel in the set beside it.
    sendMouse(window.PicPhoto, QEvent::MouseMove, Qt::NoButton, buttons, at);
}

void pressOn(frmMain& window, QPointF at, Qt::MouseButton button)
{
    // The pressed button is given twice because the set of held buttons on a press already
    // includes the button that caused it.
    sendMouse(window.PicPhoto, QEvent::MouseButtonPress, button, button, at);
}

} // namespace

// Each test builds its own frmMain and works it through its public controls, then compares labels,
// geometry, pixels or caption. The only state that outlasts a window is the process-wide message
// handler and the list it fills, which init and cleanup set up and clear around each test and each
// data row. Tests that depend on keyboard focus first wait for the window to become active, since
// without an active window no widget has the focus.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Collects the texts in place of showing them, so that no box waits for an answer and a
        // test can check exactly what was said.
        setMessageBoxHandler([this](const QString& text) { m_messages << text; });
    }
    void cleanup()
    {
        // The handler captures this object, so it is taken out again after each test; clearing the
        // list keeps one test's messages out of the next one's checks.
        setMessageBoxHandler(nullptr);
        m_messages.clear();
    }

    void layoutAtDesignSize()
    {
        frmMain window;
        window.show();
        QCOMPARE(window.size(), QSize(755, 594));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tintwise"));
        QCOMPARE(window.PicMenu->geometry(), QRect(0, 0, 755, 64));
        QCOMPARE(window.PicPan->geometry(), QRect(0, 64, 755, 594 - 64));
        QCOMPARE(window.PicPhoto->pos(), QPoint(0, 0));
        QVERIFY(!window.PicOrg->isVisible());
        QCOMPARE(window.cmdBt[0]->text(), QStringLiteral("Open"));
        QCOMPARE(window.cmdBt[1]->text(), QStringLiteral("Find Pixel"));
        QCOMPARE(window.cmdBt[2]->text(), QStringLiteral("Reset"));
        QCOMPARE(window.cmdBt[3]->text(), QStringLiteral("about"));
        // The array has a hole at index 4, so code that walks over cmdBt must expect a null entry.
        QCOMPARE(window.cmdBt[4], nullptr);
        QCOMPARE(window.cmdBt[5]->text(), QStringLiteral("Find Pixel"));
        // Two buttons carry the text "Find Pixel"; only the frame they sit in tells them apart.
        QCOMPARE(window.cmdBt[1]->parentWidget(), window.Frame1);
        QCOMPARE(window.cmdBt[5]->parentWidget(), window.Frame2);
        QCOMPARE(window.HScroll1->minimum(), 0);
        QCOMPARE(window.HScroll1->maximum(), 5);
        QCOMPARE(window.HSSatu->minimum(), 1);
        QCOMPARE(window.HSSatu->maximum(), 20);
        // Both labels must agree with the bars' starting values, 0 and 1, before any change has
        // been signalled.
        QCOMPARE(window.LabRange->text(), QStringLiteral("0"));
        QCOMPARE(window.Label3->text(), QStringLiteral("1%"));
        // The icon is drawn from its SVG file: red, yellow and cyan marks on the gray wedge.
        const QImage icon = window.windowIcon().pixmap(64, 64).toImage();
        // The three sample points below hold only for a 64 x 64 rendering, so the size is checked
        // first.
        QCOMPARE(icon.size(), QSize(64, 64));
        QCOMPARE(icon.pixelColor(18, 46), QColor(255, 0, 0));
        QCOMPARE(icon.pixelColor(32, 32), QColor(255, 255, 0));
        QCOMPARE(icon.pixelColor(46, 18), QColor(0, 255, 255));
    }

    // The viewport fills the client area under the strip; a height that cannot be applied (the
    // window shorter than the strip) is skipped while the width still follows.
    void resizeKeepsViewportUnderStrip()
    {
        frmMain window;
        window.show();
        window.resize(900, 700);
        QCOMPARE(window.PicPan->geometry(), QRect(0, 64, 900, 700 - 64));
        QCOMPARE(window.PicMenu->width(), 900);
        // 40 - 64 would give a height of -24, so the viewport keeps the 636 of the previous size
        // and only its width becomes 500.
        window.resize(500, 40);
        QCOMPARE(window.PicPan->width(), 500);
        QCOMPARE(window.PicPan->height(), 700 - 64);
        window.showMinimized();
        window.showNormal();
        // After the skipped height and a round through the minimized state, a normal size must
        // again give the full geometry: 594 - 64 = 530.
        window.resize(755, 594);
        QCOMPARE(window.PicPan->geometry(), QRect(0, 64, 755, 594 - 64));
    }

    void aboutText()
    {
        frmMain window;
        window.cmdBt[3]->click();
        // Comparing the whole list also proves that one click gives exactly one message.
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("Tintwise Ver.0.8.3\r\n\r\nQuillfern\r\n\r\n"
                                            "https://tintwise.example.org\r\n\r\n"
                                            "tintwise@example.org")});
        // The version resource's texts, which the application object and the metainfo carry.
        QCOMPARE(QString::fromLatin1(App::VersionText), QStringLiteral("0.08.0003"));
        QCOMPARE(QString::fromLatin1(App::ProductName), QStringLiteral("Tintwise"));
        QCOMPARE(QString::fromLatin1(App::InternalName), QStringLiteral("Tintwise"));
        QCOMPARE(QString::fromLatin1(App::OriginalFilename), QStringLiteral("Tintwise.exe"));
    }

    // The labels follow a change (arrow or page click, end of a thumb drag), not the drag itself.
    void scrollBarLabels()
    {
        frmMain window;
        window.show();
        window.HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(window.LabRange->text(), QStringLiteral("1"));
        // The bar starts at 1 and ends at 2, so a page click moves it by a single percent.
        window.HSSatu->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(window.Label3->text(), QStringLiteral("2%"));

        // Holding the slider down imitates a thumb drag: the position goes to 20 while the label
        // stays at 2%, and letting go makes the position the value.
        window.HSSatu->setSliderDown(true);
        window.HSSatu->setSliderPosition(20);
        QCOMPARE(window.Label3->text(), QStringLiteral("2%"));
        window.HSSatu->setSliderDown(false);
        QCOMPARE(window.Label3->text(), QStringLiteral("20%"));
        // "20%" is one character longer than the starting text, so the label must have room for it
        // or the end would be cut off.
        QVERIFY(window.Label3->width() >= window.Label3->sizeHint().width());
    }

    // Tab visits every command and both settings in the strip's order, from Open round to Open.
    void tabOrder()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.cmdBt[0]->setFocus();
        const QList<QWidget*> expected{window.cmdBt[0], window.cmdBt[2], window.HScroll1,
                                       window.cmdBt[1], window.Check1,   window.HSSatu,
                                       window.cmdBt[5], window.cmdBt[3], window.cmdBt[0]};
        // The list begins with the widget focused at the start and the loop from 1, so eight Tab
        // presses give the nine entries expected, the last being Open again.
        QList<QWidget*> visited{QApplication::focusWidget()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QCOMPARE(visited, expected);
    }

    // On a scroll bar reached by Tab the arrow keys step its value, and its label follows.
    void arrowKeysStepScrollBars_data()
    {
        QTest::addColumn<int>("bar"); // 0: HScroll1, 1: HSSatu
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("label");
        QTest::newRow("range up") << 0 << QList<int>{Qt::Key_Right, Qt::Key_Right} << "2";
        QTest::newRow("range down again") << 0 << QList<int>{Qt::Key_Right, Qt::Key_Left} << "0";
        // Parentheses matter here: they make seven copies of the key, while braces would make a
        // list of the two numbers. Five presses reach the maximum and the last two must change
        // nothing.
        QTest::newRow("range stops at 5") << 0 << QList<int>(7, Qt::Key_Right) << "5";
        QTest::newRow("threshold up") << 1 << QList<int>{Qt::Key_Right} << "2%";
        // The bar already stands at its minimum of 1, so the key must leave both value and label
        // alone.
        QTest::newRow("threshold stops at 1") << 1 << QList<int>{Qt::Key_Left} << "1%";
        QTest::newRow("threshold to the end") << 1 << QList<int>{Qt::Key_End} << "20%";
    }
    void arrowKeysStepScrollBars()
    {
        QFETCH(int, bar);
        QFETCH(QList<int>, keys);
        QFETCH(QString, label);
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.cmdBt[0]->setFocus();
        QScrollBar* target = bar == 0 ? window.HScroll1 : window.HSSatu;
        // Tabs on until the wanted bar has the focus. The about button comes after both bars in
        // the tab order, so stopping there, or when nothing has the focus, turns an unreachable
        // bar into a failed comparison instead of an endless loop.
        while (QApplication::focusWidget() != target && QApplication::focusWidget() != nullptr
               && QApplication::focusWidget() != window.cmdBt[3])
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        for (int key : keys)
            QTest::keyClick(target, Qt::Key(key));
        QCOMPARE((bar == 0 ? window.LabRange : window.Label3)->text(), label);
    }

    // Ctrl+O presses Open: the file dialog comes up, unless Open is disabled (during a search).
    void openKey()
    {
        int dialogs = 0;
        // The handler replaces the dialog for the whole process, so the previous one is kept and
        // put back at the end. Returning 0 counts as a cancel: nothing is loaded, and Open can be
        // used again for the second key press.
        const OpenFileNameHandler previous = setOpenFileNameHandler([&dialogs](OPENFILENAMEA&) {
            ++dialogs;
            return 0; // cancelled
        });
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs, 1);
        window.HSSatu->setFocus();
        // Sent to a scroll bar this time, to show that the shortcut works while a child control
        // has the focus.
        QTest::keyClick(window.HSSatu, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs, 2);
        // Disabling the button directly gives the state the shortcut must respect, without having
        // to run a search.
        window.cmdBt[0]->setEnabled(false);
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs, 2);
        setOpenFileNameHandler(previous);
        QVERIFY(m_messages.isEmpty());
    }

    // Reset takes the marks away and leaves the pan position and the last mouse-down alone.
    void resetRemovesMarksOnly()
    {
        QImage picture(900, 700, QImage::Format_RGB32);
        picture.fill(qRgb(40, 40, 40));
        frmMain window;
        window.show();
        showPicture(window, picture);
        // With the range at 0 the search marks pixels whose three channels are equal, so this
        // whole picture turns red.
        window.cmdBt[1]->click();
        QCOMPARE(window.PicPhoto->bitmap().pixel(5, 5), qRgb(255, 0, 0));

        pressOn(window, {100, 100}, Qt::LeftButton);
        moveOver(window, {60, 70}, Qt::LeftButton);
        const QPoint panned = window.PicPhoto->pos();
        // The box moves by the pointer's distance from the grab point: 60 - 100 = -40 and 70 - 100
        // = -30.
        QCOMPARE(panned, QPoint(-40, -30));

        window.cmdBt[2]->click();
        QCOMPARE(window.PicPhoto->bitmap().pixel(5, 5), qRgb(40, 40, 40));
        QCOMPARE(window.PicPhoto->pos(), panned);
        QCOMPARE(window.DownX, 100);
        QCOMPARE(window.DownY, 100);
    }

    void resetBeforeAnyPicture()
    {
        frmMain window;
        window.PicPhoto->setBackColor(Qt::white);
        window.cmdBt[1]->click(); // marks the blank source area
        window.cmdBt[2]->click();
        // Reset must not give the box a picture it never had; its bitmap can still be read and
        // shows the back colour again.
        QVERIFY(!window.PicPhoto->hasPicture());
        QCOMPARE(window.PicPhoto->bitmap().pixel(0, 0), qRgb(255, 255, 255));
    }

    void inspectorCaption_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("caption");
        // For 200, 100, 50 the spread is 150: hue 60 * (100 - 50) / 150 = 20, saturation 150 / 200
        // = 75 %, brightness 200 / 255 = 78 %.
        QTest::newRow("colour") << QPointF(1, 0)
                                << "Tintwise - X:1 Y:0 R:200 G:100 B:50 H:20 S:75 B:78";
        QTest::newRow("gray has no hue or saturation")
            << QPointF(0, 1) << "Tintwise - X:0 Y:1 R:128 G:128 B:128 H:0 S:0 B:50";
        // The caption reads the original picture, not the red on the working box: 7 / 255 is 2.7
        // %, shown as 3.
        QTest::newRow("marked pixel shows its unmarked colour")
            << QPointF(0, 0) << "Tintwise - X:0 Y:0 R:7 G:7 B:7 H:0 S:0 B:3";
        // A position off the picture is shown as it is, with white as its colour.
        QTest::newRow("outside the picture")
            << QPointF(-3, 5) << "Tintwise - X:-3 Y:5 R:255 G:255 B:255 H:0 S:0 B:100";
        // 1.5 goes to 2 and 0.5 to 0, so pixel (2, 0) with its 9s is read, while the caption keeps
        // the unrounded position. Cutting off the fraction would read (1, 0), and rounding halves
        // up would read (2, 1), both of other colours.
        QTest::newRow("half a pixel rounds to even")
            << QPointF(1.5, 0.5) << "Tintwise - X:1.5 Y:0.5 R:9 G:9 B:9 H:0 S:0 B:4";
    }
    void inspectorCaption()
    {
        QFETCH(QPointF, at);
        QFETCH(QString, caption);
        QImage picture(3, 2, QImage::Format_RGB32);
        // Only (2, 1) keeps this red, since the other five pixels are set below.
        picture.fill(qRgb(255, 0, 0));
        picture.setPixel(0, 0, qRgb(7, 7, 7));
        picture.setPixel(2, 0, qRgb(9, 9, 9));
        picture.setPixel(1, 0, qRgb(200, 100, 50));
        picture.setPixel(0, 1, qRgb(128, 128, 128));
        picture.setPixel(1, 1, qRgb(7, 7, 7));
        frmMain window;
        showPicture(window, picture);
        window.cmdBt[1]->click(); // (0, 0) is now red on the working box
        QCOMPARE(window.PicPhoto->bitmap().pixel(0, 0), qRgb(255, 0, 0));

        moveOver(window, at);
        QCOMPARE(window.windowTitle(), caption);
    }

    // Panning follows a left-button drag only; right or downwards it stops at the corner, left or
    // upwards it has no limit.
    void panning_data()
    {
        // Buttons travel as int so that a row can hold a combination such as left | right; the
        // test casts them back.
        QTest::addColumn<int>("downButton");
        QTest::addColumn<QPointF>("down");
        QTest::addColumn<int>("moveButtons");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("expected");
        const int left = Qt::LeftButton, right = Qt::RightButton;
        QTest::newRow("drag left and up") << left << QPointF(50, 60) << left << QPointF(20, 10)
                                          << QPoint(0, 0) << QPoint(-30, -50);
        // Each axis is limited by itself: x would be -20 + 40 = 20 and stops at 0, while y moves
        // freely to -20 + 5 = -15.
        QTest::newRow("drag right stops at 0") << left << QPointF(50, 60) << left << QPointF(90, 65)
                                               << QPoint(-20, -20) << QPoint(0, -15);
        // -100 - 5000 = -5100, far beyond the 1200 pixels of the picture's width, and still not
        // held back.
        QTest::newRow("no limit on the far side")
            << left << QPointF(5000, 5000) << left << QPointF(0, 0) << QPoint(-100, 0)
            << QPoint(-5100, -5000);
        QTest::newRow("right button does not pan")
            << right << QPointF(50, 60) << right << QPointF(20, 10) << QPoint(0, 0) << QPoint(0, 0);
        // The held buttons must be exactly the left one; a set that merely contains it does not
        // pan.
        QTest::newRow("left and right together do not pan")
            << left << QPointF(50, 60) << (left | right) << QPointF(20, 10) << QPoint(0, 0)
            << QPoint(0, 0);
        QTest::newRow("a right-button press still sets the grab point")
            << right << QPointF(50, 60) << left << QPointF(20, 10) << QPoint(0, 0)
            << QPoint(-30, -50);
        // The offsets are -2.5 and -1.5, and both round to -2; rounding away from zero would give
        // -3 for x.
        QTest::newRow("halves round to even")
            << left << QPointF(10, 10) << left << QPointF(7.5, 8.5) << QPoint(0, 0)
            << QPoint(-2, -2);
    }
    void panning()
    {
        QFETCH(int, downButton);
        QFETCH(QPointF, down);
        QFETCH(int, moveButtons);
        QFETCH(QPointF, to);
        QFETCH(QPoint, start);
        QFETCH(QPoint, expected);
        QImage picture(1200, 900, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        frmMain window;
        window.show();
        showPicture(window, picture);
        window.PicPhoto->move(start);

        pressOn(window, down, Qt::MouseButton(downButton));
        // Checked for right-button rows too, as any press sets the grab point. The press positions
        // are whole numbers, so the way qRound treats halves plays no part.
        QCOMPARE(window.DownX, qRound(down.x()));
        moveOver(window, to, Qt::MouseButtons(moveButtons));
        QCOMPARE(window.PicPhoto->pos(), expected);
    }

private:
    // Filled by the handler that init installs and emptied by cleanup, so a test finds only its
    // own messages here.
    QStringList m_messages;
};

// Supplies main with a QApplication, which widgets need. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
