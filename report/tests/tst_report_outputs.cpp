// SPDX-License-Identifier: MIT
// The real tintwise-report's outputs held against its inputs and against other runs: no output
// takes the place of a picture the run reads or of a file tintwise-report did not write, its own
// outputs are never read as pictures, an output folder belongs to one run at a time and to one
// kind of run, a later run leaves none of an earlier one's files beside its own, and a folder
// that cannot be written stops the run before any picture is read.
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFixtures.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QtTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A picture of its own gray for each number, so that files are told apart by their bytes.
QByteArray pictureBytes(int number)
{
    const int level = 16 * number + 3;
    return picturefixtures::encodeBmp(
        picturefixtures::flatFixture(QSize(2, 1), qRgb(level, level, level)), 24, false);
}

QByteArray contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return QByteArray::fromStdString(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

// Every file, link and folder below `root`, hidden ones included, with what each holds: what a
// refused run must leave as it found it.
QMap<QByteArray, QByteArray> treeOf(const QString& root)
{
    QMap<QByteArray, QByteArray> tree;
    const std::string base = QFile::encodeName(root).toStdString();
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(base, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const QByteArray name = QByteArray::fromStdString(it->path().native().substr(base.size()));
        if (it->is_symlink(error))
            tree.insert(name,
                        "-> " + QByteArray::fromStdString(fs::read_symlink(it->path(), error)));
        else if (it->is_directory(error))
            tree.insert(name + '/', QByteArray());
        else
            tree.insert(name, contentsOf(it->path()));
    }
    return tree;
}

// The files below `folder` but its record and lock, by their names below it.
QByteArrayList filesIn(const QTemporaryDir& dir, const QByteArray& folder)
{
    QByteArrayList names;
    for (const QByteArray& name : treeOf(QFile::decodeName(inside(dir, folder))).keys())
        if (!name.endsWith('/') && !name.startsWith("/.tintwise-report."))
            names << name.mid(1);
    return names;
}

// The names the record of an output folder says the runs wrote.
QStringList recordedIn(const QTemporaryDir& dir, const QByteArray& folder)
{
    std::ifstream file(inside(dir, folder + "/.tintwise-report.json").toStdString());
    const QByteArray text = QByteArray::fromStdString(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    QStringList names;
    for (const QJsonValue& name :
         QJsonDocument::fromJson(text).object().value(QStringLiteral("written")).toArray())
        names << name.toString();
    return names;
}

QByteArrayList pathsOfRows(const ReportRun& run)
{
    QByteArrayList paths;
    for (const QByteArray& line : run.outLines())
        paths << line.left(line.indexOf(','));
    return paths;
}

// How many flock(2) locks the process holds, from /proc/locks.
int locksHeldBy(qint64 pid)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    int held = 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[1] == "FLOCK" && fields[4] == QByteArray::number(pid))
            ++held;
    }
    return held;
}

// Both ends of a pipe, closed when this goes.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { QCOMPARE(::pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe()
    {
        for (int& end : ends)
            if (end >= 0)
                ::close(end);
    }
    void closeEnd(int which)
    {
        ::close(ends[which]);
        ends[which] = -1;
    }
};

} // namespace

class TestReportOutputs : public QObject {
    Q_OBJECT
private slots:
    // An output that would take the place of a picture the run reads stops the run before any
    // picture is read, status 2, naming the output and the picture, and leaves every file as it
    // was; --overwrite does not change that. Output folders are not searched, so one named as a
    // folder to search is refused too.
    void outputsNeverReplaceInputs_data()
    {
        QTest::addColumn<QByteArrayList>("pictures"); // made before the run, each of its own gray
        QTest::addColumn<QByteArray>("link");         // "name target": a symbolic link made too
        QTest::addColumn<QString>("folder");          // where the run starts, below the test's
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message"); // the first line of the standard error

        QTest::newRow("marks beside the photos: a.jpg.jpg in the folder searched")
            << QByteArrayList{"ow/a.jpg", "ow/a.jpg.jpg"} << QByteArray() << "."
            << QStringList{"--mono", "--marks=ow", "ow"}
            << QByteArray("ow is the folder of --marks: a folder the run writes to is not "
                          "searched for pictures");
        QTest::newRow("masks beside the photos: b.jpg.png in the folder searched")
            << QByteArrayList{"ow/b.jpg", "ow/b.jpg.png"} << QByteArray() << "."
            << QStringList{"--mono", "--mask=ow", "ow"}
            << QByteArray("ow is the folder of --mask: a folder the run writes to is not "
                          "searched for pictures");
        QTest::newRow("--marks=. over pictures named one by one")
            << QByteArrayList{"a.jpg", "a.jpg.jpg"} << QByteArray() << "."
            << QStringList{"--mono", "--marks=.", "a.jpg", "a.jpg.jpg"}
            << QByteArray("./a.jpg.jpg (--marks) would be written over a.jpg.jpg, a picture "
                          "this run reads: write it elsewhere");
        QTest::newRow("--mask=. over pictures named one by one")
            << QByteArrayList{"b.jpg", "b.jpg.png"} << QByteArray() << "."
            << QStringList{"--mono", "--mask=.", "b.jpg.png", "b.jpg"}
            << QByteArray("./b.jpg.png (--mask) would be written over b.jpg.png, a picture "
                          "this run reads: write it elsewhere");
        QTest::newRow("--overwrite never lets an output replace an input")
            << QByteArrayList{"a.jpg", "a.jpg.jpg"} << QByteArray() << "."
            << QStringList{"--mono", "--overwrite", "--marks=.", "a.jpg", "a.jpg.jpg"}
            << QByteArray("./a.jpg.jpg (--marks) would be written over a.jpg.jpg, a picture "
                          "this run reads: write it elsewhere");
        QTest::newRow("a link in the marks folder to a picture read")
            << QByteArrayList{"photos/a.jpg", "photos/z.jpg"}
            << QByteArray("out/a.jpg.jpg ../photos/z.jpg") << "."
            << QStringList{"--mono", "--overwrite", "--marks=out", "photos"}
            << QByteArray("out/a.jpg.jpg (--marks) would be written over photos/z.jpg, a "
                          "picture this run reads: write it elsewhere");
        QTest::newRow("the page over a picture read")
            << QByteArrayList{"in/a.jpg"} << QByteArray() << "in"
            << QStringList{"--mono", "--html=a.jpg", "a.jpg"}
            << QByteArray("a.jpg (--html) would be written over a.jpg, a picture this run "
                          "reads: write it elsewhere");
        QTest::newRow("the settings where a picture named is not yet")
            << QByteArrayList{"a.jpg"} << QByteArray() << "."
            << QStringList{"--mono", "--settings=sub/../b.jpg", "a.jpg", "b.jpg"}
            << QByteArray("sub/../b.jpg (--settings) would be written over b.jpg, a picture "
                          "this run reads: write it elsewhere");
    }
    void outputsNeverReplaceInputs()
    {
        QFETCH(QByteArrayList, pictures);
        QFETCH(QByteArray, link);
        QFETCH(QString, folder);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        ScratchFolder dir;
        for (qsizetype i = 0; i < pictures.size(); ++i)
            writeAt(inside(dir, pictures[i]), pictureBytes(int(i)));
        if (!link.isEmpty()) {
            const QList<QByteArray> parts = link.split(' ');
            QVERIFY(QDir().mkpath(
                QFile::decodeName(inside(dir, parts[0].left(parts[0].lastIndexOf('/'))))));
            QCOMPARE(::symlink(parts[1].constData(), inside(dir, parts[0]).constData()), 0);
        }
        const QMap<QByteArray, QByteArray> before = treeOf(dir.path());

        const ReportRun run = runReport(arguments, dir.filePath(folder));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().value(0), "tintwise-report: " + message);
        QCOMPARE(treeOf(dir.path()), before);
    }

    // Two outputs of one run on one path (however the path is spelled) stop it the same way.
    void outputsNeverReplaceEachOther_data()
    {
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("marks and masks in one folder")
            << QStringList{"--marks=o", "--mask=./o"}
            << QByteArray("--marks and --mask would both write to ./o: give each its own folder");
        QTest::newRow("the page as a picture's marks")
            << QStringList{"--marks=o", "--html=o/sub/../a.bmp.jpg"}
            << QByteArray("--marks and --html would both write o/a.bmp.jpg");
        QTest::newRow("the page and the settings in one file")
            << QStringList{"--html=r", "--settings=./r"}
            << QByteArray("--html and --settings would both write r");
    }
    void outputsNeverReplaceEachOther()
    {
        QFETCH(QStringList, outputs);
        QFETCH(QByteArray, message);
        ScratchFolder dir;
        writeAt(inside(dir, "in/a.bmp"), pictureBytes(1));
        const QMap<QByteArray, QByteArray> before = treeOf(dir.path());
        const ReportRun run =
            runReport(QStringList{"--mono"} + outputs + QStringList{"in"}, dir.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().value(0), "tintwise-report: " + message);
        QCOMPARE(treeOf(dir.path()), before);
    }

    // A run's marks and masks inside the folder it searches are not read back as pictures: three
    // runs give the same two rows. A run that writes elsewhere leaves out what earlier runs
    // recorded there, and still reads a picture somebody put beside it.
    void ownOutputsAreNotPictures()
    {
        ScratchFolder dir;
        writeAt(inside(dir, "photos/p1.bmp"), pictureBytes(1));
        writeAt(inside(dir, "photos/p2.bmp"), pictureBytes(2));
        const QStringList rows{"--mono", "-f", "csv", "--no-header"};
        QByteArray first;
        for (int time = 0; time < 3; ++time) {
            const ReportRun run = runReport(
                rows + QStringList{"--marks=photos/marks", "--mask=photos/masks", "photos"},
                dir.path());
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(pathsOfRows(run), (QByteArrayList{"photos/p1.bmp", "photos/p2.bmp"}));
            if (time == 0)
                first = run.out;
            QCOMPARE(run.out, first);
        }
        writeAt(inside(dir, "photos/marks/mine.bmp"), pictureBytes(3));
        const ReportRun elsewhere =
            runReport(rows + QStringList{"--mask=masks", "photos"}, dir.path());
        QCOMPARE(elsewhere.err, QByteArray());
        QCOMPARE(elsewhere.exitCode, 0);
        QCOMPARE(pathsOfRows(elsewhere),
                 (QByteArrayList{"photos/marks/mine.bmp", "photos/p1.bmp", "photos/p2.bmp"}));
    }

    // While one run writes a folder or a page, a second run into it is refused at once, status
    // 2, before it reads any picture; the first goes on undisturbed. The first is held with its
    // rows: its standard output is a pipe that is full until the second has been refused.
    void oneRunAtATime_data()
    {
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("the same marks folder")
            << QStringList{"--mono", "--marks=m", "in"}
            << QByteArray("m is being written by another run of tintwise-report: wait for it to "
                          "end, or write to another folder.");
        QTest::newRow("the same mask folder, other settings")
            << QStringList{"-l", "-t", "5", "--mask=k", "in"}
            << QByteArray("k is being written by another run of tintwise-report: wait for it to "
                          "end, or write to another folder.");
        QTest::newRow("the same page")
            << QStringList{"--mono", "--html=page.html", "in"}
            << QByteArray("page.html is being written by another run of tintwise-report: wait "
                          "for it to end, or write the page to another file.");
    }
    void oneRunAtATime()
    {
        QFETCH(QStringList, second);
        QFETCH(QByteArray, message);
        ScratchFolder dir;
        for (int i = 0; i < 3; ++i)
            writeAt(inside(dir, "in/p" + QByteArray::number(i) + ".bmp"), pictureBytes(i));

        Pipe rows;
        QCOMPARE(::fcntl(rows.ends[1], F_SETFL, O_NONBLOCK), 0);
        while (::write(rows.ends[1], "x", 1) == 1) {
        }
        QCOMPARE(errno, EAGAIN);
        QCOMPARE(::fcntl(rows.ends[1], F_SETFL, 0), 0);
        ReportStart held;
        const int writeEnd = rows.ends[1];
        held.inChild = [writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); };
        QProcess first;
        startReport(first,
                    {"--mono", "-f", "csv", "--marks=m", "--mask=k", "--html=page.html", "in"},
                    dir.path(), held);
        rows.closeEnd(1);
        // Its two folders and its page, taken before its first row, which it cannot write yet.
        const QDeadlineTimer deadline(20000);
        while (locksHeldBy(first.processId()) < 3 && first.state() == QProcess::Running
               && !deadline.hasExpired())
            QTest::qWait(5);
        QCOMPARE(locksHeldBy(first.processId()), 3);

        const ReportRun refused = runReport(second, dir.path());
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.out, QByteArray());
        QCOMPARE(refused.err, "tintwise-report: " + message + '\n');

        QByteArray printed;
        char buffer[65536];
        for (ssize_t got; (got = ::read(rows.ends[0], buffer, sizeof buffer)) != 0;)
            if (got > 0)
                printed.append(buffer, got);
        const ReportRun run = finishReport(first);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(printed.endsWith("in/p2.bmp,2,1,2,100.00,0,0.00,false,false\n"),
                 printed.right(200).constData());
        QCOMPARE(filesIn(dir, "m"), (QByteArrayList{"p0.bmp.jpg", "p1.bmp.jpg", "p2.bmp.jpg"}));
        QCOMPARE(filesIn(dir, "k"), (QByteArrayList{"p0.bmp.png", "p1.bmp.png", "p2.bmp.png"}));
    }

    // A folder that holds files of a run with other settings, of another share or of the other
    // option is refused, status 2, and left as it was; once those files are gone (the record may
    // stay), the folder takes the new run. A record that cannot be read is refused too.
    void foldersOfOtherRuns_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QByteArray>("record"); // written as k's record instead, when not empty
        QTest::addColumn<QStringList>("later");
        QTest::addColumn<QByteArray>("message"); // how the line starts
        QTest::newRow("other settings")
            << QStringList{"--mono", "--mask=k", "in"} << QByteArray()
            << QStringList{"-l", "-t", "5", "--mask=k", "in"}
            << QByteArray("k holds the outputs of a run with other settings (k/p0.bmp.png, among "
                          "others; that run: {\"hidden\":false,\"program\":\"tintwise-report\","
                          "\"range\":0,\"search\":\"mono\",\"version\":\"" TINTWISE_VERSION
                          "\"}): write to another folder, or remove k first.");
        QTest::newRow("another share")
            << QStringList{"--mono", "--shard=1/2", "--mask=k", "in"} << QByteArray()
            << QStringList{"--mono", "--shard=2/2", "--mask=k", "in"}
            << QByteArray("k holds share 1/2 of a run (");
        QTest::newRow("the whole run after a share")
            << QStringList{"--mono", "--shard=1/2", "--mask=k", "in"} << QByteArray()
            << QStringList{"--mono", "--mask=k", "in"}
            << QByteArray("k holds share 1/2 of a run (");
        QTest::newRow("marks into a folder of masks")
            << QStringList{"--mono", "--mask=k", "in"} << QByteArray()
            << QStringList{"--mono", "--marks=k", "--marks-format=png", "in"}
            << QByteArray("k holds what --mask of another run wrote (k/p0.bmp.png, among "
                          "others), not what --marks writes: write to another folder, or remove "
                          "k first.");
        QTest::newRow("a record that cannot be read")
            << QStringList() << QByteArray("{\"written\": [\"../photo.jpg\"]}")
            << QStringList{"--mono", "--mask=k", "in"}
            << QByteArray("k/.tintwise-report.json is not a record of tintwise-report that can "
                          "be read");
    }
    void foldersOfOtherRuns()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QByteArray, record);
        QFETCH(QStringList, later);
        QFETCH(QByteArray, message);
        ScratchFolder dir;
        for (int i = 0; i < 6; ++i)
            writeAt(inside(dir, "in/p" + QByteArray::number(i) + ".bmp"), pictureBytes(i));
        if (!earlier.isEmpty()) {
            const ReportRun run = runReport(earlier, dir.path());
            QCOMPARE(run.exitCode, 0);
            QVERIFY(!filesIn(dir, "k").isEmpty());
        }
        if (!record.isEmpty())
            writeAt(inside(dir, "k/.tintwise-report.json"), record);
        const QMap<QByteArray, QByteArray> before = treeOf(dir.path());

        const ReportRun refused = runReport(later, dir.path());
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.out, QByteArray());
        QCOMPARE(refused.errLines().size(), 1);
        QVERIFY2(refused.err.startsWith("tintwise-report: " + message), refused.err.constData());
        QCOMPARE(treeOf(dir.path()), before);

        if (earlier.isEmpty())
            return;
        for (const QByteArray& name : filesIn(dir, "k"))
            QCOMPARE(::unlink(inside(dir, "k/" + name).constData()), 0);
        const ReportRun taken = runReport(later, dir.path());
        QCOMPARE(taken.err, QByteArray());
        QCOMPARE(taken.exitCode, 0);
    }

    // A later run over fewer pictures removes the files of ours it does not write again, below
    // the folder too, and records only its own; files that no run of ours wrote stay.
    void laterRunOverFewerPictures()
    {
        ScratchFolder dir;
        for (const char* name : {"in/a.bmp", "in/b.bmp", "in/sub/c.bmp"})
            writeAt(inside(dir, name), pictureBytes(int(qstrlen(name))));
        const ReportRun all = runReport({"--mono", "--marks=m", "--mask=k", "in"}, dir.path());
        QCOMPARE(all.exitCode, 0);
        QCOMPARE(filesIn(dir, "m"), (QByteArrayList{"a.bmp.jpg", "b.bmp.jpg", "sub/c.bmp.jpg"}));
        writeAt(inside(dir, "m/notes.txt"), "mine");
        writeAt(inside(dir, "m/sub/keep.jpg"), pictureBytes(7));

        const ReportRun fewer =
            runReport({"--mono", "--marks=m", "--mask=k", "in/a.bmp"}, dir.path());
        QCOMPARE(fewer.err, QByteArray());
        QCOMPARE(fewer.exitCode, 0);
        QCOMPARE(filesIn(dir, "m"), (QByteArrayList{"a.bmp.jpg", "notes.txt", "sub/keep.jpg"}));
        QCOMPARE(filesIn(dir, "k"), QByteArrayList{"a.bmp.png"});
        QCOMPARE(recordedIn(dir, "m"), QStringList{"a.bmp.jpg"});
        QCOMPARE(recordedIn(dir, "k"), QStringList{"a.bmp.png"});

        // A folder of ours that somebody replaced by a link leads to files that are not ours.
        QCOMPARE(runReport({"--mono", "--marks=m", "in"}, dir.path()).exitCode, 0);
        QVERIFY(QDir(dir.path()).rename(QStringLiteral("m/sub"), QStringLiteral("elsewhere")));
        QCOMPARE(::symlink("../elsewhere", inside(dir, "m/sub").constData()), 0);
        QCOMPARE(runReport({"--mono", "--marks=m", "in/a.bmp"}, dir.path()).exitCode, 0);
        QCOMPARE(filesIn(dir, "elsewhere"), (QByteArrayList{"c.bmp.jpg", "keep.jpg"}));
        QCOMPARE(recordedIn(dir, "m"), QStringList{"a.bmp.jpg"});
    }

    // The record keeps a name that is not valid text as its bytes: the next run knows the file
    // for its own, and one over fewer pictures removes it.
    void namesThatAreNotText()
    {
        ScratchFolder dir;
        writeAt(inside(dir, "in/a.bmp"), pictureBytes(1));
        writeAt(inside(dir, "in/caf\xe9.bmp"), pictureBytes(2));
        for (int time = 0; time < 2; ++time) {
            const ReportRun run = runReport({"--mono", "--mask=k", "in"}, dir.path());
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(filesIn(dir, "k"), (QByteArrayList{"a.bmp.png", "caf\xe9.bmp.png"}));
        }
        const ReportRun fewer = runReport({"--mono", "--mask=k", "in/a.bmp"}, dir.path());
        QCOMPARE(fewer.exitCode, 0);
        QCOMPARE(filesIn(dir, "k"), QByteArrayList{"a.bmp.png"});
    }

    // An output that would replace a file that tintwise-report did not write (a file in an output
    // folder that its record does not name, a page or settings file that is not one of ours)
    // stops the run, status 2, until --overwrite is given; the file it replaced is then ours. An
    // empty page or settings file holds nothing to lose.
    void filesNotOursNeedOverwrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message"); // empty: the run takes the file's place
        QTest::newRow("a picture in the marks folder")
            << QByteArray("m/a.bmp.jpg") << pictureBytes(9)
            << QStringList{"--mono", "--marks=m", "in"}
            << QByteArray("m/a.bmp.jpg (--marks) would take the place of a file that "
                          "tintwise-report did not write: give --overwrite to replace it, or "
                          "write elsewhere");
        QTest::newRow("a page of somebody's")
            << QByteArray("page.html") << QByteArray("<p>my notes</p>\n")
            << QStringList{"--mono", "--html=page.html", "in"}
            << QByteArray("page.html (--html) would take the place of a file that ");
        QTest::newRow("a settings file of somebody's")
            << QByteArray("s.json") << QByteArray("{\"mine\": 1}\n")
            << QStringList{"--mono", "--settings=s.json", "in"}
            << QByteArray("s.json (--settings) would take the place of a file that ");
        QTest::newRow("an empty settings file")
            << QByteArray("s.json") << QByteArray()
            << QStringList{"--mono", "--settings=s.json", "in"} << QByteArray();
    }
    void filesNotOursNeedOverwrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        ScratchFolder dir;
        writeAt(inside(dir, "in/a.bmp"), pictureBytes(1));
        writeAt(inside(dir, file), bytes);
        if (!message.isEmpty()) {
            const ReportRun refused = runReport(arguments, dir.path());
            QCOMPARE(refused.exitCode, 2);
            QCOMPARE(refused.out, QByteArray());
            QVERIFY2(refused.err.startsWith("tintwise-report: " + message),
                     refused.err.constData());
            QCOMPARE(contentsOf(inside(dir, file).toStdString()), bytes);
            const ReportRun replacing =
                runReport(arguments + QStringList{"--overwrite"}, dir.path());
            QCOMPARE(replacing.err, QByteArray());
            QCOMPARE(replacing.exitCode, 0);
        }
        const ReportRun run = runReport(arguments, dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(contentsOf(inside(dir, file).toStdString()) != bytes);
    }

    // An output folder that cannot be written stops the run at once, status 1 as for a page or
    // settings file that cannot be written, with one line and no row: no picture was read. The
    // run leaves no lock behind. As root the program runs as nobody, whom permissions bind.
    void unwritableFolderStopsBeforeReading_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a file in the folder's place")
            << QStringList{"--mono", "--marks=blocked", "in"}
            << "The folder blocked cannot be made: " + QByteArray(std::strerror(ENOTDIR)) + '.';
        QTest::newRow("a file on the folder's way")
            << QStringList{"--mono", "--mask=blocked/k", "in"}
            << "The folder blocked/k cannot be made: " + QByteArray(std::strerror(ENOTDIR)) + '.';
        QTest::newRow("no permission to make it")
            << QStringList{"--mono", "--marks=locked/m", "in"}
            << "The folder locked/m cannot be made: " + QByteArray(std::strerror(EACCES)) + '.';
        QTest::newRow("no permission to write in it")
            << QStringList{"--mono", "--mask=locked", "in"}
            << "The folder locked cannot be written: " + QByteArray(std::strerror(EACCES)) + '.';
    }
    void unwritableFolderStopsBeforeReading()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        ScratchFolder dir;
        writeAt(inside(dir, "in/a.bmp"), pictureBytes(1));
        writeAt(inside(dir, "blocked"), "a file, not a folder");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("locked")));
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther
                                                      | QFile::ExeOther));
        const QMap<QByteArray, QByteArray> before = treeOf(dir.path());
        ReportStart start;
        start.inChild = [] {
            if (::geteuid() == 0
                && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(125);
        };
        const ReportRun run = runReport(arguments, dir.path(), start);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, "tintwise-report: " + message + '\n');
        QCOMPARE(treeOf(dir.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestReportOutputs)
#include "tst_report_outputs.moc"
