// SPDX-License-Identifier: MIT
// What a screen reader hears and where the keyboard goes in the main window: every control named
// (the scroll bars by what they set), the focus back after a search or an Open, and a scroll bar
// that shows its focus while looking as before without it.
#include "testsupport/AccessibleNames.h"
#include "testsupport/OpenEnd.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/TintwiseHarness.h"
#include "tintwise/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tab from the window's first control until `target` has the focus, as a user reaches it.
bool tabTo(frmMain& window, QWidget* target)
{
    for (int step = 0; step < 20 && !target->hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Tab);
    return target->hasFocus();
}

} // namespace

class TestReaderAndKeyboard : public QObject {
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("colour range bar") << "HScroll1"
                                          << "Color Range";
        QTest::newRow("saturation bar") << "HSSatu"
                                        << "Saturation threshold";
        QTest::newRow("mono/gray search") << "cmdBt1"
                                          << "Find Pixel: mono/gray color";
        QTest::newRow("low-saturation search") << "cmdBt5"
                                               << "Find Pixel: low saturation";
        QTest::newRow("Open") << "cmdBt0"
                              << "Open";
        QTest::newRow("picture") << "PicPhoto"
                                 << "Picture";
    }
    void names()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        frmMain window;
        const QHash<QString, QWidget*> controls{
            {"HScroll1", window.HScroll1}, {"HSSatu", window.HSSatu},
            {"cmdBt0", window.cmdBt[0]},   {"cmdBt1", window.cmdBt[1]},
            {"cmdBt5", window.cmdBt[5]},   {"PicPhoto", window.PicPhoto}};
        QCOMPARE(accessible_names::nameOf(controls.value(control)), name);
    }

    // No control of the window is nameless, and no caption changed for the names.
    void everyControlNamed()
    {
        frmMain window;
        window.show();
        const QStringList nameless = accessible_names::namelessUnder(&window);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
        QCOMPARE(window.cmdBt[1]->text(), QStringLiteral("Find Pixel"));
        QCOMPARE(window.cmdBt[5]->text(), QStringLiteral("Find Pixel"));
    }

    // The commands are out of reach while they run, which takes the focus away; it comes back
    // to where it was when they started.
    void focusAfterCommand_data()
    {
        QTest::addColumn<int>("button");   // the button that starts the command
        QTest::addColumn<QString>("file"); // the picture Open is given ("" for a search)
        QTest::addColumn<bool>("byKey");   // started by its key with the focus on HSSatu
        QTest::newRow("mono/gray search") << 1 << QString() << false;
        QTest::newRow("low-saturation search") << 5 << QString() << false;
        QTest::newRow("Open") << 0 << "photo.bmp" << false;
        QTest::newRow("Open of a missing file") << 0 << "gone.bmp" << false;
        QTest::newRow("Open by its key") << 0 << "photo.bmp" << true;
    }
    void focusAfterCommand()
    {
        QFETCH(int, button);
        QFETCH(QString, file);
        QFETCH(bool, byKey);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile photo(dir.filePath(QStringLiteral("photo.bmp")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        QVERIFY(photo.write(
                    picturefixtures::encodeBmp(picturefixtures::gradientFixture(24, 16), 24, false))
                > 0);
        photo.close();

        TintwiseHarness harness;
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        harness.openPath = dir.filePath(file);
        if (button != 0)
            window.PicOrg->setPicture(
                picturefixtures::gradientFixture(24, 16).convertToFormat(QImage::Format_RGB32));

        QWidget* expected = window.cmdBt[button];
        if (byKey) {
            QVERIFY(tabTo(window, window.HSSatu));
            QTest::keySequence(&window, QKeySequence::Open);
            expected = window.HSSatu;
        } else {
            QTest::mouseClick(window.cmdBt[button], Qt::LeftButton);
        }
        waitForOpen(window);
        QCOMPARE(harness.dialogs, button == 0 ? 1 : 0);
        QCOMPARE(harness.messages.size(), file == QLatin1String("gone.bmp") ? 1 : 0);
        QVERIFY(window.cmdBt[button]->isEnabled());
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // Tab on a scroll bar frames it; without the focus it looks as a plain scroll bar does.
    void scrollBarShowsFocus()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QScrollBar* bar = window.HScroll1;
        QScrollBar plain(Qt::Horizontal, bar->parentWidget());
        plain.setGeometry(bar->geometry().translated(0, bar->height()));
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.show();
        window.cmdBt[0]->setFocus();

        const QImage unfocused = bar->grab().toImage();
        QCOMPARE(unfocused, plain.grab().toImage());
        QVERIFY(tabTo(window, bar));
        QVERIFY(bar->grab().toImage() != unfocused);
        QTest::keyClick(bar, Qt::Key_Tab);
        QVERIFY(!bar->hasFocus());
        QCOMPARE(bar->grab().toImage(), unfocused);
    }
};

QTEST_MAIN(TestReaderAndKeyboard)
#include "tst_reader_and_keyboard.moc"
