// SPDX-License-Identifier: MIT
// The real tintwise-report writing where users point it: through symbolic links (the file a link
// names takes the output, the link stays), to its own standard output by name; stopped by a
// signal or by a reader that has gone, after which no part of a file is left; and the part files
// of a run killed outright, which the next run removes.
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFixtures.h"

#include <QDirIterator>
#include <QtTest>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

// What the link at `path` holds, or an empty name when it is no link.
QByteArray linkOf(const QString& path)
{
    char target[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return size > 0 ? QByteArray(target, size) : QByteArray();
}

void makeLink(const QString& path, const QByteArray& target)
{
    QVERIFY2(::symlink(target.constData(), QFile::encodeName(path).constData()) == 0,
             qPrintable(path));
}

// Every file below `folder` that is a part of a file being written: named so by this program
// (.NAME.tintwise-part-...) or as it used to name them (NAME.part-PID-N).
QStringList partFilesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().contains(QLatin1String("part-")))
            found << path;
    }
    return found;
}

// `count` pictures in `folder`, hard links of one, large enough that a run over them takes a while.
void writeManyPictures(const QString& folder, int count)
{
    const QByteArray first = QFile::encodeName(folder + QStringLiteral("/p0.bmp"));
    writeAt(first,
            picturefixtures::encodeBmp(picturefixtures::gradientFixture(1200, 800), 24, false));
    for (int i = 1; i < count; ++i)
        QCOMPARE(::link(first.constData(),
                        QFile::encodeName(folder + QStringLiteral("/p%1.bmp").arg(i)).constData()),
                 0);
}

// In the child: the signals that stop a run as a shell's foreground command has them.
void stopSignalsByDefault()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        std::signal(signal, SIG_DFL);
        sigaddset(&stops, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

// A run over many pictures that writes a page, marks and masks; returns once its first row is
// out.
void startLongRun(QProcess& process, const QString& folder, QByteArray& rows)
{
    writeManyPictures(folder + QStringLiteral("/in"), 400);
    ReportStart start;
    start.inChild = stopSignalsByDefault;
    prepareReport(process, folder, start);
    process.start(reportProgram(), {"--mono", "-f", "csv", "-j", "2", "--html=page.html",
                                    "--marks=m", "--mask=k", "in"});
    QVERIFY(process.waitForStarted());
    process.closeWriteChannel();
    while (rows.count('\n') < 2 && process.waitForReadyRead(120000))
        rows += process.readAllStandardOutput();
    QCOMPARE_GE(rows.count('\n'), 2); // the header and the first row
}

// In the child, before the program starts, when it runs as root: /dev as it is, but read-only,
// in a mount namespace of its own, so that a program that would replace a name there cannot.
// Without the means to that, the program runs as nobody, who may not write there either.
void keepDevAsItIs()
{
    if (::geteuid() != 0)
        return;
    if (::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("/dev", "/dev", nullptr, MS_BIND | MS_REC, nullptr) == 0
        && ::mount(nullptr, "/dev", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
        return;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(125);
}

} // namespace

class TestReportWrites : public QObject {
    Q_OBJECT
private slots:
    // A file named through a symbolic link, or a chain of them, is the file the link names: it
    // takes the output whole, and the link stays as it was. A link that names no file yet makes
    // that file. Relative links count from their own folder.
    void linksKeepTheirPlace_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("settings, a relative link")
            << QStringList{"--settings=settings.json"} << "other/settings.json"
            << QByteArray("{\"hidden\":false,");
        QTest::newRow("page, a link from the root")
            << QStringList{"--html=page.html"} << "other/page.html"
            << QByteArray("<!DOCTYPE html>\n");
        QTest::newRow("settings, a link to a link")
            << QStringList{"--settings=chain.json"} << "other/chain.json"
            << QByteArray("{\"hidden\":false,");
        QTest::newRow("settings, a link to no file yet")
            << QStringList{"--settings=new.json"} << "other/new.json"
            << QByteArray("{\"hidden\":false,");
        QTest::newRow("marks") << QStringList{"--marks=m"} << "other/a.jpg"
                               << QByteArray("\xff\xd8\xff");
        QTest::newRow("mask") << QStringList{"--mask=k"} << "other/a.png" << QByteArray("\x89PNG");
    }
    void linksKeepTheirPlace()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        ScratchFolder dir;
        const QDir root(dir.path());
        writeFile(root.filePath(QStringLiteral("a.bmp")),
                  picturefixtures::encodeBmp(picturefixtures::gradientFixture(8, 8), 24, false));
        // Files that no run of ours wrote, so the run is told it may replace them.
        for (const char* name : {"other/settings.json", "other/page.html", "other/chain.json",
                                 "other/a.jpg", "other/a.png"})
            writeFile(root.filePath(QLatin1String(name)), "old");
        QVERIFY(root.mkpath(QStringLiteral("sub")) && root.mkpath(QStringLiteral("m"))
                && root.mkpath(QStringLiteral("k")));
        const QList<std::pair<QString, QByteArray>> links{
            {"settings.json", "other/settings.json"},
            {"page.html", QFile::encodeName(root.filePath(QStringLiteral("other/page.html")))},
            {"chain.json", "sub/hop.json"},
            {"sub/hop.json", "../other/chain.json"},
            {"new.json", "other/new.json"},
            {"m/a.bmp.jpg", "../other/a.jpg"},
            {"k/a.bmp.png", "../other/a.png"},
        };
        for (const auto& [name, target] : links)
            makeLink(root.filePath(name), target);

        const ReportRun run = runReport(QStringList{"--mono", "-f", "csv", "--overwrite"}
                                            + arguments + QStringList{"a.bmp"},
                                        dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        const QByteArray output = bytesOf(root.filePath(written));
        QVERIFY2(output.startsWith(start), output.left(40).constData());
        for (const auto& [name, target] : links)
            QVERIFY2(linkOf(root.filePath(name)) == target, qPrintable(name));
        QCOMPARE(partFilesUnder(dir.path()), QStringList());
    }

    // As the system follows links, a link in a sticky folder that everyone may write to is not
    // followed to another user's file unless the link is the follower's or the folder owner's:
    // the run stops, and the file the link names is left as it was.
    void linkOfAnotherUserInASharedFolder()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        ScratchFolder dir;
        const QDir root(dir.path());
        writeFile(root.filePath(QStringLiteral("a.bmp")),
                  picturefixtures::encodeBmp(picturefixtures::gradientFixture(8, 8), 24, false));
        writeFile(root.filePath(QStringLiteral("victim.json")), "the victim's");
        QVERIFY(root.mkdir(QStringLiteral("shared")));
        QCOMPARE(
            ::chmod(QFile::encodeName(root.filePath(QStringLiteral("shared"))).constData(), 01777),
            0);
        const QString link = root.filePath(QStringLiteral("shared/report.json"));
        makeLink(link, "../victim.json");
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

        const ReportRun run = runReport(
            {"--mono", "--overwrite", "--settings=shared/report.json", "a.bmp"}, dir.path());
        QCOMPARE(run.err, QByteArray("tintwise-report: shared/report.json cannot be written: ")
                              + std::strerror(EACCES) + ".\n");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(bytesOf(root.filePath(QStringLiteral("victim.json"))), QByteArray("the victim's"));
        QCOMPARE(linkOf(link), QByteArray("../victim.json"));
    }

    // The program's own standard output named as a file, with the output sent to a file by the
    // shell: the settings go into that file ahead of the rows, written through the open
    // descriptor, and nothing under /dev changes (for root, /dev is read-only to the run).
    void standardOutputByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("/dev/stdout") << "/dev/stdout";
        QTest::newRow("/dev/fd/1") << "/dev/fd/1";
        QTest::newRow("/proc/self/fd/1") << "/proc/self/fd/1";
        QTest::newRow("a link to /dev/stdout") << "out";
    }
    void standardOutputByName()
    {
        QFETCH(QString, name);
        const QByteArray devStdout = linkOf(QStringLiteral("/dev/stdout"));
        QVERIFY(!devStdout.isEmpty());
        ScratchFolder dir;
        const QDir root(dir.path());
        // The run may be nobody's: it must reach its folder and read its picture.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        writeFile(root.filePath(QStringLiteral("a.bmp")),
                  picturefixtures::encodeBmp(picturefixtures::gradientFixture(8, 8), 24, false));
        makeLink(root.filePath(QStringLiteral("out")), "/dev/stdout");
        ReportStart start;
        start.outputFile = root.filePath(QStringLiteral("rows.csv"));
        start.inChild = keepDevAsItIs;

        const ReportRun run =
            runReport({"--mono", "-f", "csv", "--settings=" + name, "a.bmp"}, dir.path(), start);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = bytesOf(start.outputFile).split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith("{\"hidden\":false,") && lines[0].endsWith('}'),
                 lines[0].constData());
        QVERIFY(lines[1].startsWith("path,width,height,"));
        QVERIFY(lines[2].startsWith("a.bmp,8,8,"));
        QCOMPARE(linkOf(QStringLiteral("/dev/stdout")), devStdout);
        QCOMPARE(linkOf(root.filePath(QStringLiteral("out"))), QByteArray("/dev/stdout"));
        QCOMPARE(QDir(QStringLiteral("/dev"))
                     .entryList({"*part-*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());
    }

    // A run stopped by a signal mid-way ends as killed by it, as a shell expects, and leaves no
    // part of any file behind: no page, no part of the page, of a marks file or of a mask. The
    // rows it wrote are whole, and so is every marks file it put in place.
    void stoppedRunLeavesNothingHalfWritten_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT (Ctrl-C)") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void stoppedRunLeavesNothingHalfWritten()
    {
        QFETCH(int, signal);
        ScratchFolder dir;
        QProcess process;
        QByteArray rows;
        startLongRun(process, dir.path(), rows);
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(120000));
        rows += process.readAllStandardOutput();
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), signal);
        QVERIFY(rows.endsWith('\n'));
        for (const QByteArray& row : rows.split('\n').mid(1, rows.count('\n') - 1))
            QVERIFY2(row.count(',') == 8 && row.endsWith(",false,false"), row.constData());
        QCOMPARE(partFilesUnder(dir.path()), QStringList());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("page.html"))));
        QDirIterator marks(dir.filePath(QStringLiteral("m")), QDir::Files,
                           QDirIterator::Subdirectories);
        while (marks.hasNext()) {
            const QByteArray jpeg = bytesOf(marks.next());
            QVERIFY2(jpeg.startsWith("\xff\xd8") && jpeg.endsWith("\xff\xd9"),
                     qPrintable(marks.fileName()));
        }
    }

    // The reader of the rows goes after two lines (`| head -2`): the run ends as killed by
    // SIGPIPE, status 141 to the shell, and leaves no part of a file behind.
    void readerGoesEarly()
    {
        ScratchFolder dir;
        writeManyPictures(dir.filePath(QStringLiteral("in")), 400);
        QProcess shell;
        ReportStart start;
        start.inChild = stopSignalsByDefault;
        prepareReport(shell, dir.path(), start);
        shell.start(QStringLiteral("bash"),
                    {"-c", "\"$0\" \"$@\" | head -2; echo \"status ${PIPESTATUS[0]}\"",
                     reportProgram(), "--mono", "-f", "csv", "-j", "2", "--html=page.html",
                     "--marks=m", "--mask=k", "in"});
        QVERIFY(shell.waitForFinished(120000));
        const QList<QByteArray> lines = shell.readAllStandardOutput().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith("path,"));
        QVERIFY(lines[1].startsWith("in/p"));
        QCOMPARE(lines[2], QByteArray("status 141"));
        QCOMPARE(shell.readAllStandardError(), QByteArray());
        QCOMPARE(partFilesUnder(dir.path()), QStringList());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("page.html"))));
    }

    // A run killed outright (SIGKILL) cannot clean up: the next run writing the same page and
    // into the same folders removes what it left, in the page's folder and anywhere below the
    // marks and mask folders, and leaves the part file of a writer that is still alive.
    void killedRunsPartFilesGoNextTime()
    {
        ScratchFolder dir;
        const QDir root(dir.path());
        QProcess process;
        QByteArray rows;
        startLongRun(process, dir.path(), rows);
        const QByteArray killed = '-' + QByteArray::number(process.processId()) + '-';
        process.kill();
        QVERIFY(process.waitForFinished(120000));
        QStringList left;
        for (const QString& path : partFilesUnder(dir.path()))
            if (QFile::encodeName(path).contains(killed))
                left << path;
        QVERIFY2(!left.isEmpty(), "the killed run left no part of its page");
        // One in a folder below the marks, and one of a writer that is alive (this test).
        const QFileInfo page(left.first());
        QVERIFY(root.mkpath(QStringLiteral("m/deep")));
        QVERIFY(QFile::copy(page.filePath(), root.filePath("m/deep/" + page.fileName())));
        const QString alive =
            page.fileName().replace(QString::fromLatin1(killed),
                                    QStringLiteral("-%1-").arg(QCoreApplication::applicationPid()));
        writeFile(root.filePath(alive), "alive");

        writeFile(root.filePath(QStringLiteral("one.bmp")),
                  picturefixtures::encodeBmp(picturefixtures::gradientFixture(8, 8), 24, false));
        const ReportRun next = runReport(
            {"--mono", "-f", "csv", "--html=page.html", "--marks=m", "--mask=k", "one.bmp"},
            dir.path());
        QCOMPARE(next.err, QByteArray());
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(partFilesUnder(dir.path()), QStringList{root.filePath(alive)});
        QVERIFY(bytesOf(root.filePath(QStringLiteral("page.html"))).endsWith("</html>\n"));
    }
};

QTEST_GUILESS_MAIN(TestReportWrites)
#include "tst_report_writes.moc"
