// SPDX-License-Identifier: MIT
// Panel files, callback binding, event dispatch, the event loop, readouts and canvas drawing on the
// GUI thread.
#include "cindral/engine/PanelFileLocation.h"
#include "cindral/engine/RunTime.h"
#include "cindral/engine/RunTimeTesting.h"
#include "cindral/engine/tests/Fixtures.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

using namespace panelfiles;

namespace {

// One recorded callback call. The defaulted comparison covers all five fields, so a test can
// compare whole sequences of events.
struct Event {
    int panel, control, event, data1, data2;
    bool operator==(const Event&) const = default;
};
// The callbacks are plain functions without access to the test object, so they record into
// globals, which init() resets before every test.
std::vector<Event> gEvents;
int gQuitClicks = 0;

int onButton(int panel, int control, int event, void*, int d1, int d2)
{
    gEvents.push_back({panel, control, event, d1, d2});
    return 0;
}
int onCanvas(int panel, int control, int event, void*, int d1, int d2)
{
    gEvents.push_back({panel, control, event, d1, d2});
    return 0;
}
// Panel callbacks get no control argument. The -1 recorded in its place tells panel events from
// control events.
int onPanel(int panel, int event, void*, int d1, int d2)
{
    gEvents.push_back({panel, -1, event, d1, d2});
    return 0;
}
// Counts commits only and records nothing in gEvents, so a test can ask separately whether other
// callbacks ran. The 7 is what RunUserInterface then returns.
int onQuitButton(int, int, int event, void*, int, int)
{
    if (event == kEventCommit) {
        ++gQuitClicks;
        QuitUserInterface(7);
    }
    return 0;
}

// Panel files name their callbacks as text, and loading looks the names up in this table. An entry
// holds a control function or a panel function, and the two kinds are not interchangeable.
const CallbackEntry kCallbacks[] = {RT_CALLBACK(onButton), RT_CALLBACK(onCanvas),
                                    RT_CALLBACK(onPanel), RT_CALLBACK(onQuitButton)};

} // namespace

// Every test, and every data row, runs between init() and cleanup() with its own freshly loaded
// standard panel. The engine and the callback table are set up once for all of them.
class TestPanels : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Handle of the standard panel; valid handles are positive.
    int32_t m_panel = 0;

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Returns the handle or the engine's error, and INT32_MIN when the file could not be written,
    // which no test expects.
    int32_t load(const QByteArray& xml, int32_t resourceId = 1)
    {
        // The counter gives each load a file of its own: p1.uir, p2.uir and so on.
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("p%1.uir").arg(++n));
        if (!Write(file, xml))
            return INT32_MIN;
        return LoadPanel(0, file.toUtf8().constData(), resourceId);
    }

    // A shown panel: canvas 2 (6 x 5), button 3, readout 6, quit button 9.
    int32_t standardPanel()
    {
        const int32_t h =
            load(Panel(1, "onPanel",
                       Control("CanvasControl", 2, "onCanvas", 0, 0, 6, 5)
                           + Control("QPushButton", 3, "onButton", 10, 0, 60, 24)
                           + Control("QSpinBox", 6, "", 10, 30, 80, 24)
                           + Control("QPushButton", 9, "onQuitButton", 100, 0, 60, 24)));
        // Mouse clicks need a window that is really on the screen, so the panel is returned only
        // after it has been exposed. A failed load passes its error on unchanged.
        if (h > 0) {
            DisplayPanel(h);
            if (!QTest::qWaitForWindowExposed(PanelWidget(h)))
                return INT32_MIN;
        }
        return h;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Here a nonzero result means success, unlike the calls that return 0 for it.
        QVERIFY(InitRunTimeEngineEx(qApp, nullptr, nullptr) != 0);
        // Must come before the first load, because a panel that names an unregistered callback is
        // refused.
        QCOMPARE(RegisterCallbacks(kCallbacks, std::size(kCallbacks)), 0);
    }

    void init()
    {
        gEvents.clear();
        gQuitClicks = 0;
        // Drops a quit request left by an earlier test. While one is pending, events are not
        // dispatched and RunUserInterface returns at once.
        TakeQuitRequest();
        m_panel = standardPanel();
        QVERIFY(m_panel > 0);
    }

    void cleanup()
    {
        DiscardPanel(m_panel);
        TakeQuitRequest();
    }

    void registerRejectsBadTables()
    {
        // The same name twice would make the lookup ambiguous, and the empty name below already
        // means "no callback" in the panel files.
        const CallbackEntry duplicate[] = {RT_CALLBACK(onButton), RT_CALLBACK(onButton)};
        QCOMPARE(RegisterCallbacks(duplicate, 2), kRtErrBadArgument);
        const CallbackEntry unnamed[] = {{"", onButton, nullptr}};
        QCOMPARE(RegisterCallbacks(unnamed, 1), kRtErrBadArgument);
        // The table in force stays: the standard panel still loads with its callbacks.
        const int32_t h = standardPanel();
        // This is a second instance beside m_panel, so one panel ID can be loaded more than once,
        // each time with its own handle.
        QVERIFY(h > 0);
        DiscardPanel(h);
    }

    void loadFailure_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("resourceId");
        QTest::addColumn<int>("expected");
        const QByteArray button = Control("QPushButton", 3, "onButton");
        // The name of a C library function that is not in the table: a file cannot reach functions
        // that were not registered.
        QTest::newRow("unknown control callback")
            << Panel(1, "", Control("QPushButton", 3, "system")) << 1 << kRtErrUnknownCallback;
        QTest::newRow("unknown panel callback")
            << Panel(1, "onClose", button) << 1 << kRtErrUnknownCallback;
        // onPanel is registered, but as a panel function. Binding it to a button would call it
        // with the wrong arguments.
        QTest::newRow("panel callback on a button")
            << Panel(1, "", Control("QPushButton", 3, "onPanel")) << 1 << kRtErrUnknownCallback;
        QTest::newRow("control callback on the panel")
            << Panel(1, "onButton", button) << 1 << kRtErrUnknownCallback;
        // The file holds panel 1 while panel 2 is asked for. The file itself is valid, hence an
        // error of its own.
        QTest::newRow("other resource ID")
            << Panel(1, "onPanel", button) << 2 << kRtErrResourceNotFound;
        QTest::newRow("no panel ID")
            << QByteArray("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"P\"/></ui>") << 1
            << kRtErrBadPanelFile;
        QTest::newRow("not XML") << QByteArray("BM this is no panel") << 1 << kRtErrBadPanelFile;
        QTest::newRow("empty file") << QByteArray() << 1 << kRtErrBadPanelFile;
        QTest::newRow("class not allowed")
            << Panel(1, "", Control("QLineEdit", 4, "")) << 1 << kRtErrBadPanelFile;
        // IDs must be unique across classes: the button and the spin box both claim 3.
        QTest::newRow("duplicate control ID")
            << Panel(1, "", button + Control("QSpinBox", 3, "")) << 1 << kRtErrBadPanelFile;
        QTest::newRow("control ID 0")
            << Panel(1, "", Control("QSpinBox", 0, "")) << 1 << kRtErrBadPanelFile;
        // A label is an accepted class only as decoration, so giving it a control ID makes the
        // file invalid.
        QTest::newRow("ID on a label")
            << Panel(1, "", Control("QLabel", 5, "")) << 1 << kRtErrBadPanelFile;
        QTest::newRow("canvas without a size")
            << Panel(1, "", Control("CanvasControl", 2, "", 0, 0, 0, 0)) << 1 << kRtErrBadPanelFile;
        // Found by the panel fuzz target: 800 x 333333600 made the engine ask for 53 GB.
        QTest::newRow("canvas larger than the largest bitmap")
            << Panel(1, "", Control("CanvasControl", 2, "", 0, 0, 800, 333333600)) << 1
            << kRtErrBadPanelFile;
    }

    // A refused file leaves no window behind and the panel in use untouched. Its content handed
    // over in memory is refused alike.
    void loadFailure()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, resourceId);
        QFETCH(int, expected);
        // init() has already shown the standard panel, so the count is compared with this value
        // and not with zero.
        const auto before = QApplication::topLevelWidgets().size();
        QCOMPARE(load(xml, resourceId), expected);
        QCOMPARE(LoadPanelFromBytes(xml, resourceId), expected);
        // Widgets released with deleteLater go away only when their deferred delete events are
        // handled. Sending those now keeps a window that is merely waiting for deletion from being
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
        // The panel loaded by init() must still take and show a value after the refusal.
        QCOMPARE(SetCtrlVal(m_panel, 6, 42), 0);
        QCOMPARE(ShownValue(m_panel, 6), std::optional<int32_t>(42));
    }

    void loadFromMemory()
    {
        const int32_t h = LoadPanelFromBytes(
            Panel(1, "onPanel", Control("QPushButton", 3, "onButton", 10, 0, 60, 24)), 1);
        QVERIFY(h > 0);
        QVERIFY(qobject_cast<QPushButton*>(ControlWidget(h, 3)));
        // The event is handed over by handle and control ID, without a mouse. The result is true
        // when the callback was called.
        QVERIFY(SendControlEvent(h, 3, kEventCommit, 0, 0));
        // The callback receives the handle h, not the panel ID 1 written in the file.
        QCOMPARE(gEvents.back(), (Event{h, 3, kEventCommit, 0, 0}));
        QCOMPARE(DiscardPanel(h), 0);
    }

    void loadRefusesWhatIsNotAFile()
    {
        QCOMPARE(LoadPanel(0, path("missing.uir").toUtf8().constData(), 1), kRtErrFileNotFound);
        QCOMPARE(LoadPanel(0, m_dir.path().toUtf8().constData(), 1), kRtErrNotRegularFile);
        const QByteArray fifo = path("fifo.uir").toUtf8();
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        QCOMPARE(LoadPanel(0, fifo.constData(), 1),
                 kRtErrNotRegularFile); // returns, does not wait for a writer
        // The file is missing as well, but the first argument is checked before it: 1 is refused
        // where 0 is accepted.
        QCOMPARE(LoadPanel(1, path("missing.uir").toUtf8().constData(), 1), kRtErrBadArgument);
    }

    void bareNameIsLookedUpNextToTheExecutable()
    {
        // The process ID in the name keeps test runs at the same time from using each other's file
        // in the shared program folder.
        const QString name =
            QStringLiteral("tst_engine_panels_%1.uir").arg(QCoreApplication::applicationPid());
        const QString file = QCoreApplication::applicationDirPath() + u'/' + name;
        QVERIFY(Write(file, Panel(1, "", Control("QSpinBox", 6, ""))));
        const QString cwd = QDir::currentPath();
        // The file does not exist in the new current folder, so a successful load proves that the
        // name was resolved beside the executable.
        QDir::setCurrent(m_dir.path());
        const int32_t h = LoadPanel(0, name.toUtf8().constData(), 1);
        // The folder is restored and the file removed before the check, because a failing QVERIFY
        // leaves the function at once.
        QDir::setCurrent(cwd);
        QFile::remove(file);
        QVERIFY(h > 0);
        DiscardPanel(h);

        char projectDir[kMaxPathLength];
        QCOMPARE(GetProjectDir(projectDir), 0);
        QCOMPARE(QString::fromUtf8(projectDir), QCoreApplication::applicationDirPath());
    }

    // Where a panel file is read from, over a temporary installation: <root>/bin holds the
    // program, <root>/share/cindral the data folder, and the current folder <root>/cwd always holds
    // a cindral.uir that must never be taken. "@" stands for <root> in paths.
    void panelFileSearch_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString beside = QStringLiteral("@/bin/cindral.uir");
        const QString shared = QStringLiteral("@/share/cindral/cindral.uir");
        const QString own = QStringLiteral("@/share/cindral/cindral_dbg.uir");
        QTest::newRow("beside the program first") << QStringList{beside, shared} << "cindral"
                                                  << "cindral.uir" << beside;
        QTest::newRow("installed data folder") << QStringList{shared} << "cindral"
                                               << "cindral.uir" << shared;
        // A program called cindral_dbg that asks for cindral.uir gets cindral_dbg.uir from the
        // data folder, even though the shared file is there too.
        QTest::newRow("the program's own file") << QStringList{shared, own} << "cindral_dbg"
                                                << "cindral.uir" << own;
        QTest::newRow("own file missing: the shared one") << QStringList{shared} << "cindral_dbg"
                                                          << "cindral.uir" << shared;
        // The only file belongs to cindral_dbg, so cindral finds nothing and gets the path beside
        // the program.
        QTest::newRow("not another program's file") << QStringList{own} << "cindral"
                                                    << "cindral.uir" << beside;
        // A path comes back even when no file exists, so that the later load error can name a
        // sensible place.
        QTest::newRow("nowhere: reported beside the program") << QStringList{} << "cindral"
                                                              << "cindral.uir" << beside;
        QTest::newRow("a folder in the name")
            << QStringList{QStringLiteral("@/share/cindral/sub/p.uir")} << "cindral"
            << "sub/p.uir"
            << "@/share/cindral/sub/p.uir";
        // An absolute path skips the search, so here alone the file in the current folder is the
        // right answer.
        QTest::newRow("absolute path as it is") << QStringList{shared} << "cindral"
                                                << "@/cwd/cindral.uir"
                                                << "@/cwd/cindral.uir";
    }

    void panelFileSearch()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir root;
        // Takes its argument by value because replace() changes the string in place.
        const auto at = [&root](QString p) { return p.replace(u'@', root.path()); };
        // Created for every row, since some rows put no file beside the program.
        QVERIFY(QDir().mkpath(at("@/bin")));
        // The decoy in the current folder, present in every row.
        files << QStringLiteral("@/cwd/cindral.uir");
        for (const QString& f : std::as_const(files)) {
            QVERIFY(QDir().mkpath(QFileInfo(at(f)).path()));
            QVERIFY(Write(at(f), Panel(1, "", QByteArray())));
        }
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(at("@/cwd"));
        // The data folder is given relative to the program folder: <root>/bin and ../share/cindral
        // make <root>/share/cindral. The result is compared as text, so it must come back without
        // the "..".
        const QString found =
            rt::PanelFilePath(at(name), at("@/bin"), program, QStringLiteral("../share/cindral"));
        // Restored before the comparison can return, because root is deleted on leaving and must
        // not be the current folder then.
        QDir::setCurrent(cwd);
        QCOMPARE(found, at(expected));
    }

    void eventsReachTheirCallbacks()
    {
        QTest::mouseClick(ControlWidget(m_panel, 3), Qt::LeftButton);
        // The close request goes to the panel callback as kEventClose, and close() returns false
        // because the window stays.
        QVERIFY(!PanelWidget(m_panel)->close()); // the close box does not close the panel
        // A hand-made event reaches the canvas exactly once and at a known place. With x = 5 and y
        // = 3, swapped coordinates would show.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 3), QPointF(5, 3), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ControlWidget(m_panel, 2), &move);

        const std::vector<Event> expected = {
            {m_panel, 3, kEventCommit, 0, 0},
            {m_panel, -1, kEventClose, 0, 0},
            {m_panel, 2, kEventPointerMove, 3, 5}, // data 1 = y, data 2 = x
        };
        // Compares the order as well as the content, and fails if any further event was recorded.
        QCOMPARE(gEvents, expected);
        QVERIFY(PanelWidget(m_panel)->isVisible());
    }

    void runUntilQuitThenNoMoreCallbacks()
    {
        QPushButton* quit = qobject_cast<QPushButton*>(ControlWidget(m_panel, 9));
        QVERIFY(quit);
        // The timer fires only once RunUserInterface has started the loop, so the clicks arrive
        // while it runs. A failing QVERIFY inside leaves just the lambda; the quit has been
        // requested by then, so the loop still ends.
        QTimer::singleShot(0, quit, [quit, this] {
            QTest::mouseClick(quit, Qt::LeftButton);
            QTest::mouseClick(quit, Qt::LeftButton); // after the quit: not dispatched
            QTest::mouseClick(ControlWidget(m_panel, 3), Qt::LeftButton);
            QVERIFY(!PanelWidget(m_panel)->close());
        });
        // Returns the value that onQuitButton gave to QuitUserInterface on the first click.
        QCOMPARE(RunUserInterface(), 7);
        QCOMPARE(gQuitClicks, 1);
        // Neither the click on button 3 nor the close request was passed on after the quit.
        QVERIFY(gEvents.empty());
        // Once the loop has ended, callbacks run again.
        QVERIFY(SendControlEvent(m_panel, 3, kEventCommit, 0, 0));
        QCOMPARE(gEvents.size(), size_t(1));
    }

    void quitBeforeTheLoopEndsItAtOnce()
    {
        // A request made before the loop starts is accepted and kept until RunUserInterface picks
        // it up.
        QCOMPARE(QuitUserInterface(3), 0);
        QVERIFY(!SendControlEvent(m_panel, 3, kEventCommit, 0, 0));
        QCOMPARE(RunUserInterface(), 3);
        // Running the loop has used up the request, so none is left to take.
        QVERIFY(!TakeQuitRequest());
    }

    void readoutShowsTheLastValue()
    {
        // Written as a subtraction because 2147483648 does not fit into an int. A QSpinBox allows
        // only 0 to 99 by default, so the engine must have widened the range for this value to
        // show.
        QCOMPARE(SetCtrlVal(m_panel, 6, -2147483647 - 1), 0);
        QCOMPARE(ShownValue(m_panel, 6), std::optional<int32_t>(INT32_MIN));
        QCOMPARE(SetCtrlVal(m_panel, 6, 1920), 0);
        QCOMPARE(ShownValue(m_panel, 6), std::optional<int32_t>(1920));
        QCOMPARE(SetCtrlVal(m_panel, 2, 1), kRtErrBadControl); // a canvas is no readout
        QCOMPARE(SetCtrlVal(m_panel, 77, 1), kRtErrBadControl);
        // No panel has this handle, so the panel error comes before any look at the control.
        QCOMPARE(SetCtrlVal(m_panel + 1000, 6, 1), kRtErrBadPanel);
    }

    void canvasDrawing()
    {
        // 3 x 2, 24 bits, bottom row first; blue 0x20.. on the top row, 0x30.. on the bottom one.
        const QByteArray rows = QByteArray::fromHex("300000310000320000000000"
                                                    "200000210000220000000000");
        QVERIFY(Write(path("3x2.bmp"), bmpfiles::bmpFile(3, 2, 24, 0, {}, rows)));
        int32_t bitmap = 0;
        QCOMPARE(GetBitmapFromFile(path("3x2.bmp").toUtf8().constData(), &bitmap), 0);

        // Gives -1 when the read fails, which cannot be mistaken for a colour because colours are
        // 0x00RRGGBB and never negative.
        auto pixel = [this](int x, int y) {
            int32_t c = -1;
            return CanvasGetPixel(m_panel, 2, MakePoint(x, y), &c) == 0 ? c : -1;
        };
        // Whole bitmap at the top-left, unscaled.
        QCOMPARE(
            CanvasDrawBitmap(m_panel, 2, bitmap, MakeRect(0, 0, -1, -1), MakeRect(0, 0, -2, -2)),
            0);
        QCOMPARE(pixel(0, 0), 0x20);
        // The second pixel column index 2, row 1 is the last one of the bitmap.
        QCOMPARE(pixel(2, 1), 0x32);
        // Just right of the three-pixel bitmap: an untouched canvas is white.
        QCOMPARE(pixel(3, 0), 0xFFFFFF);
        // Near the corner: clipped to the canvas.
        QCOMPARE(
            CanvasDrawBitmap(m_panel, 2, bitmap, MakeRect(0, 0, -1, -1), MakeRect(4, 4, -2, -2)),
            0);
        // From (4, 4) only columns 4 and 5 of row 4 lie on the 6 x 5 canvas, so two of the six
        // pixels are drawn.
        QCOMPARE(pixel(4, 4), 0x20);
        QCOMPARE(pixel(5, 4), 0x21);
        // Clear from (1, 1) to the edges.
        QCOMPARE(CanvasClear(m_panel, 2, MakeRect(1, 1, -1, -1)), 0);
        // Row 0 and column 0 lie outside the cleared area and keep the first drawing.
        QCOMPARE(pixel(0, 1), 0x30);
        QCOMPARE(pixel(1, 0), 0x21);
        QCOMPARE(pixel(1, 1), 0xFFFFFF);
        QCOMPARE(pixel(5, 4), 0xFFFFFF);
        // Points take the pen colour; outside the canvas nothing is drawn or read.
        QCOMPARE(SetCtrlAttribute(m_panel, 2, kAttrPenColor, 0xFF0000), 0);
        QCOMPARE(CanvasDrawPoint(m_panel, 2, MakePoint(5, 4)), 0);
        QCOMPARE(pixel(5, 4), 0xFF0000);
        // Valid points run from (0, 0) to (5, 4), so x = 6 is the first column outside.
        QCOMPARE(CanvasDrawPoint(m_panel, 2, MakePoint(6, 0)), kRtErrBadArgument);
        QCOMPARE(CanvasDrawPoint(m_panel, 2, MakePoint(-1, 0)), kRtErrBadArgument);
        int32_t untouched = 12345;
        QCOMPARE(CanvasGetPixel(m_panel, 2, MakePoint(0, 5), &untouched), kRtErrBadArgument);
        // A refused read must leave the output variable as it was.
        QCOMPARE(untouched, 12345);
        QCOMPARE(SetCtrlAttribute(m_panel, 2, 999, 0), kRtErrBadAttribute);
        // The attribute exists, but a readout has no pen.
        QCOMPARE(SetCtrlAttribute(m_panel, 6, kAttrPenColor, 0), kRtErrBadAttribute);
        QCOMPARE(CanvasDrawBitmap(m_panel, 2, bitmap + 1000, MakeRect(0, 0, -1, -1),
                                  MakeRect(0, 0, -2, -2)),
                 kRtErrBadBitmap);

        // What the widget paints is what the canvas holds.
        const QImage pixels = CanvasPixels(m_panel, 2);
        QCOMPARE(pixels.size(), QSize(6, 5));
        // grab() makes the widget paint itself. The conversion gives the image the format of the
        // expected one, so that only pixels are compared.
        const QImage shown =
            ControlWidget(m_panel, 2)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, pixels);
        QCOMPARE(DiscardBitmap(bitmap), 0);
        // The first discard ends the life of the ID, so a second one is refused.
        QCOMPARE(DiscardBitmap(bitmap), kRtErrBadBitmap);
    }

    // The dialog shows its UTF-8 title, lists picture files whatever the case of their names, and
    // hands back the chosen path; Cancel and a path too long for the buffer leave it empty.
    void fileSelectPopup()
    {
        // A folder of its own, because m_dir also holds the panel files and the listing is
        // compared in full.
        QTemporaryDir pictures;
        for (const char* name : {"IMG.JPG", "b.Bmp", "c.jpg", "notes.txt"})
            QVERIFY(Write(pictures.filePath(QString::fromLatin1(name)), "x"));
        const char* title =
            "\xec\x9d\xb4\xeb\xaf\xb8\xec\xa7\x80 \xed\x8c\x8c\xec\x9d\xbc\xec\x9d\x84 "
            "\xec\x84\xa0\xed\x83\x9d\xed\x95\x98\xec\x84\xb8\xec\x9a\x94.";
        QString shownTitle;
        QStringList listed;
        // The hook captures this by reference, so changing it below changes what the same hook
        // answers in the next call.
        std::optional<QString> answer = pictures.filePath("IMG.JPG");
        // The hook stands in for the user: it gets the prepared dialog and returns the chosen
        // path, or nullopt for Cancel.
        SetFileDialogHook([&](QFileDialog& dialog) -> std::optional<QString> {
            shownTitle = dialog.windowTitle();
            auto* model = dialog.findChild<QFileSystemModel*>();
            if (!model)
                return std::nullopt;
            const QModelIndex root = model->index(pictures.path());
            // The listing below then shows what arrived; the comparison after the dialog says
            // what was missing.
            (void)QTest::qWaitFor([&] { return model->rowCount(root) >= 3; }, 5000);
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, 0, root);
                // The model may keep files that the filter excludes as disabled rows, so only
                // enabled ones count as listed.
                if (index.flags() & Qt::ItemIsEnabled)
                    listed << index.data().toString();
            }
            return answer;
        });
        char path[kMaxPathLength];
        const QByteArray start = pictures.path().toUtf8();
        QCOMPARE(FileSelectPopup(start.constData(), "*.bmp;*.jpg", "*.bmp;*.jpg", title, 2, 0, 0, 1,
                                 0, path),
                 kFileSelected);
        QCOMPARE(QString::fromUtf8(path), pictures.filePath("IMG.JPG"));
        QCOMPARE(shownTitle, QString::fromUtf8(title));
        QCOMPARE(shownTitle.size(), 14);
        // Sorting makes the model's own order irrelevant. Capitals sort before small letters, so
        // IMG.JPG comes first.
        listed.sort();
        QCOMPARE(listed, QStringList({"IMG.JPG", "b.Bmp", "c.jpg"}));

        answer = std::nullopt;
        QCOMPARE(FileSelectPopup(start.constData(), "*.bmp;*.jpg", "*.bmp;*.jpg", title, 2, 0, 0, 1,
                                 0, path),
                 kFileSelectCancelled);
        QCOMPARE(path[0], '\0');
        // A path of 301 characters does not fit the buffer. The call reports that and leaves the
        // buffer empty instead of cutting the path short.
        answer = QLatin1Char('/') + QString(300, u'a');
        QCOMPARE(FileSelectPopup(start.constData(), "*.bmp;*.jpg", "*.bmp;*.jpg", title, 2, 0, 0, 1,
                                 0, path),
                 kRtErrPathTooLong);
        QCOMPARE(path[0], '\0');
        // The hook refers to local variables of this function, so it must be gone before they are.
        SetFileDialogHook({});
    }

    // The button-label code names the accept button; without make-directory there is no
    // "Create New Folder" button. An unknown label code is refused before any dialog.
    void fileDialogButtons_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<int>("makeDirectory");
        QTest::addColumn<QString>("acceptText");
        QTest::addColumn<bool>("newFolderButton");
        QTest::newRow("Open's dialog: Select, no new folder") << 2 << 0 << "Select" << false;
        QTest::newRow("OK with new folder") << 0 << 1 << "OK" << true;
        QTest::newRow("Save") << 1 << 0 << "Save" << false;
        QTest::newRow("Load") << 3 << 0 << "Load" << false;
    }
    void fileDialogButtons()
    {
        QFETCH(int, label);
        QFETCH(int, makeDirectory);
        QFETCH(QString, acceptText);
        QFETCH(bool, newFolderButton);
        QString shownText;
        // Starts as true, so the rows that expect no button fail if the hook never runs.
        bool shownNewFolder = true;
        SetFileDialogHook([&](QFileDialog& dialog) -> std::optional<QString> {
            // isVisible() is false for the children of a hidden dialog, so it has to be shown
            // before the button is examined.
            dialog.show();
            if (auto* box = dialog.findChild<QDialogButtonBox*>())
                shownText = box->buttons().value(0)->text();
            // This is the object name that Qt's own file dialog gives the button. A missing button
            // counts the same as a hidden one.
            auto* button = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            shownNewFolder = button && button->isVisible();
            return std::nullopt;
        });
        char path[kMaxPathLength];
        const QByteArray start = m_dir.path().toUtf8();
        QCOMPARE(FileSelectPopup(start.constData(), "*.jpg", "*.jpg", "t", label, 0, 0, 1,
                                 makeDirectory, path),
                 kFileSelectCancelled);
        SetFileDialogHook({});
        QCOMPARE(shownText, acceptText);
        QCOMPARE(shownNewFolder, newFolderButton);
    }

    void fileDialogRefusesAnUnknownLabel()
    {
        bool shown = false;
        SetFileDialogHook([&](QFileDialog&) -> std::optional<QString> {
            shown = true;
            return std::nullopt;
        });
        // Starts non-empty, so the last check proves that the refused call cleared the buffer.
        char path[kMaxPathLength] = "x";
        // The known labels are 0 to 3, so 4 and -1 are the nearest values outside on either side.
        QCOMPARE(FileSelectPopup("", "*.jpg", "*.jpg", "t", 4, 0, 0, 1, 0, path),
                 kRtErrBadArgument);
        QCOMPARE(FileSelectPopup("", "*.jpg", "*.jpg", "t", -1, 0, 0, 1, 0, path),
                 kRtErrBadArgument);
        SetFileDialogHook({});
        QVERIFY(!shown);
        QCOMPARE(path[0], '\0');
    }

    void discardedPanelIsGone()
    {
        // A second panel, so that m_panel stays valid for cleanup().
        const int32_t h = standardPanel();
        QVERIFY(h > 0);
        // QPointer becomes null when its widget is destroyed. It is checked without running the
        // event loop, so DiscardPanel must delete the widget at once.
        QPointer<QWidget> widget = PanelWidget(h);
        QCOMPARE(DiscardPanel(h), 0);
        QVERIFY(widget.isNull());
        QCOMPARE(DiscardPanel(h), kRtErrBadPanel);
        // The old handle must be refused by calls on its controls too, and not lead to the deleted
        // widgets.
        QCOMPARE(SetCtrlVal(h, 6, 1), kRtErrBadPanel);
        QCOMPARE(CanvasDrawPoint(h, 2, MakePoint(0, 0)), kRtErrBadPanel);
        QCOMPARE(PanelWidget(h), nullptr);
    }
};

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
