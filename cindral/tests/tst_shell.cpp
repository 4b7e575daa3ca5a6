// SPDX-License-Identifier: MIT
// The shell: start-up, the two ways to quit, and the start-ups that end with -1.
#include "cindral/CindralTesting.h"
#include "cindral/tests/Harness.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

using harness::Program;

namespace {

int allocations = 0;

void* countingAlloc(size_t size)
{
    ++allocations;
    return std::malloc(size);
}

void* failingAlloc(size_t)
{
    ++allocations;
    return nullptr;
}

int runWinMain()
{
    char commandLine[] = "";
    return WinMain(qApp, nullptr, commandLine, 1);
}

bool anyWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return true;
    return false;
}

// Moves the panel file beside this test away while it lives.
struct HiddenPanelFile {
    QString path = QDir(QCoreApplication::applicationDirPath()).filePath("cindral.uir");
    QString hidden = path + ".hidden";
    HiddenPanelFile() { QFile::rename(path, hidden); }
    ~HiddenPanelFile() { QFile::rename(hidden, path); }
};

} // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quits_data();
    void quits();
    void missingPanelFile();
    void bufferCannotBeAllocated();
    void releaseBinaryWithoutPanelFile();

private:
    Program program;
};

void TestShell::init()
{
    // A run that stopped between hiding and restoring the panel file left it hidden.
    const HiddenPanelFile restore;
    allocations = 0;
    bit_data_alloc = countingAlloc;
    program.answerPopups();
}

void TestShell::cleanup()
{
    bit_data_alloc = std::malloc;
    program.finish();
}

void TestShell::quits_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("close box") << true;
    QTest::newRow("Exit") << false;
}

// Other events first (they change nothing), then the close box or Exit.
void TestShell::quits()
{
    QFETCH(bool, closeBox);
    bool shownWhileRunning = false;
    bool quitByOtherEvents = true;
    QTimer::singleShot(0, [&] {
        shownWhileRunning = PanelWidget(panelHandle) && PanelWidget(panelHandle)->isVisible();
        SendPanelEvent(panelHandle, 2, 0, 0);
        SendControlEvent(panelHandle, PANEL_EXIT, 2, 0, 0);
        quitByOtherEvents = bit_data == nullptr;
        if (closeBox)
            SendPanelEvent(panelHandle, kEventClose, 0, 0);
        else
            SendControlEvent(panelHandle, PANEL_EXIT, kEventCommit, 0, 0);
    });
    QCOMPARE(runWinMain(), 0);
    QVERIFY(shownWhileRunning);
    QVERIFY(!quitByOtherEvents);
    QCOMPARE(allocations, 1);
    QCOMPARE(bit_data, nullptr);
    QVERIFY(program.popups.isEmpty());
    QVERIFY(!anyWindowShown());
}

void TestShell::missingPanelFile()
{
    const HiddenPanelFile hidden;
    QVERIFY(!QFile::exists(hidden.path));
    QCOMPARE(runWinMain(), -1);
    QCOMPARE(allocations, 0);
    QVERIFY(program.popups.isEmpty());
    QVERIFY(!anyWindowShown());
}

void TestShell::bufferCannotBeAllocated()
{
    bit_data_alloc = failingAlloc;
    QCOMPARE(runWinMain(), -1);
    QCOMPARE(allocations, 1);
    QCOMPARE(program.popups.size(), 1);
    QCOMPARE(program.popups[0].first, QString("Error"));
    QVERIFY2(program.popups[0].second.contains(QString::number(BIT_DATA_SIZE)),
             qPrintable(program.popups[0].second));
    QVERIFY(!anyWindowShown());
}

// The real deliverable started from a directory that has no panel file.
void TestShell::releaseBinaryWithoutPanelFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath("cindral");
    QVERIFY(QFile::copy(CINDRAL_BINARY, copy));
    QProcess process;
    process.setWorkingDirectory(QFileInfo(CINDRAL_BINARY).absolutePath()); // has a panel file
    process.start(copy, {});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 255); // WinMain's -1
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
