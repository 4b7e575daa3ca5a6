// SPDX-License-Identifier: MIT
// After shut-down the engine declines what other threads hand to the GUI thread and schedules no
// pool function; each such fallback is logged under "cindral.engine", which is off by default.
// One process, as shut-down is for good.
#include "cindral/engine/EngineLog.h"
#include "cindral/engine/RunTime.h"
#include "cindral/engine/RunTimeTesting.h"
#include "cindral/engine/tests/Fixtures.h"
#include "handoff/Task.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <mutex>
#include <utility>

using namespace panelfiles;

namespace {

// What was logged under the engine's category, from any thread.
std::mutex gLogMutex;
QStringList gLogged;
QtMessageHandler gPrevious = nullptr;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "cindral.engine") {
        const std::lock_guard lock(gLogMutex);
        gLogged << message;
        return;
    }
    gPrevious(type, context, message);
}

QStringList TakeLogged()
{
    const std::lock_guard lock(gLogMutex);
    return std::exchange(gLogged, {});
}

// Runs `work` on a thread of its own and waits for it.
void OnWorker(std::function<void()> work)
{
    handoff::Task task(std::move(work));
    QVERIFY(task.started());
    task.wait();
}

int NeverRuns(void*)
{
    return 0;
}

} // namespace

class TestShutdownLog : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int32_t m_panel = 0;

private slots:
    void initTestCase()
    {
        gPrevious = qInstallMessageHandler(Record);
        QVERIFY(InitRunTimeEngineEx(qApp, nullptr, nullptr) != 0);
        const QString file = m_dir.filePath("p.uir");
        QVERIFY(Write(file, Panel(1, "", Control("QSpinBox", 13, "", 0, 0, 80, 24))));
        m_panel = LoadPanel(0, file.toUtf8().constData(), 1);
        QVERIFY(m_panel > 0);
    }

    void offByDefault()
    {
        QVERIFY(!cindralEngineLog().isInfoEnabled());
        QVERIFY(!cindralEngineLog().isDebugEnabled());
        QVERIFY(cindralEngineLog().isWarningEnabled());
    }

    // The fallbacks, each logged once switched on; they change nothing a program sees.
    void fallbacksAfterShutDown()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("cindral.engine.info=true"));
        ShutdownRunTime();
        TakeLogged();

        int32_t status = 1;
        OnWorker([&] { status = MessagePopup("Title", "from a worker"); });
        QCOMPARE(status, 0);
        QCOMPARE(TakeLogged().filter("message box after shut-down was not shown").size(), 1);

        QCOMPARE(MessagePopup("Title", "on the GUI thread"), 0);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(TakeLogged().filter("message box after shut-down was not shown").size(), 1);

        OnWorker([&] { status = QuitUserInterface(0); });
        QCOMPARE(status, 0);
        QCOMPARE(TakeLogged().filter("declined: the engine is shutting down").size(), 1);

        int32_t id = -1;
        QCOMPARE(CmtScheduleThreadPoolFunction(kDefaultPool, NeverRuns, nullptr, &id),
                 kRtErrNotInitialised);
        QCOMPARE(TakeLogged().filter("not scheduled: the engine is shutting down").size(), 1);

        QLoggingCategory::setFilterRules(QString());
        OnWorker([&] { status = MessagePopup("Title", "unlogged"); });
        QCOMPARE(status, 0);
        QCOMPARE(TakeLogged(), QStringList());
    }
};

QTEST_MAIN(TestShutdownLog)
#include "tst_shutdown_log.moc"
