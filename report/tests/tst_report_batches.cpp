// SPDX-License-Identifier: MIT
// The real tintwise-report as scripts and batch systems use it: output that cannot be written,
// file names that are not valid text, what the walk takes, lists of names, shards that merge back
// into one run, and the record of the settings.
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFileTable.h"
#include "testsupport/PictureFixtures.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A 1 x 1 gray BMP: under --mono one red pixel.
QByteArray grayBmp(QRgb gray = 0x777777)
{
    return picturefixtures::encodeBmp(picturefiletable::pictureOf(1, {gray}), 24, false);
}

// Three pixels of 16 bits a channel that only the nearest 8-bit level makes equal or not:
// (255, 257, 257) -> (1, 1, 1) red; (128, 0, 0) -> (0, 0, 0) red; (129, 0, 0) -> (1, 0, 0) none.
QByteArray sixteenBitPng()
{
    QImage picture(3, 1, QImage::Format_RGBX64);
    const QRgba64 pixels[3] = {QRgba64::fromRgba64(255, 257, 257, 65535),
                               QRgba64::fromRgba64(128, 0, 0, 65535),
                               QRgba64::fromRgba64(129, 0, 0, 65535)};
    for (int x = 0; x < 3; ++x)
        picture.setPixelColor(x, 0, QColor::fromRgba64(pixels[x]));
    return picturefixtures::encodeWithQt(picture, "PNG");
}

const QByteArray kGrayRow = ",1,1,1,100.00,0,0.00,false,false";

} // namespace

class TestReportBatches : public QObject {
    Q_OBJECT
private slots:
    // Output that cannot be written stops the run with one line and status 1: a full disk, and a
    // pipe whose reader has gone while SIGPIPE is ignored (as under many scripts). When the
    // header cannot be written, no picture is read at all: no marks are made.
    void writeErrors_data()
    {
        QTest::addColumn<bool>("closedPipe");
        QTest::addColumn<QStringList>("arguments");
        const QStringList rows{"--mono", "-f", "csv", "--marks=m", "in"};
        const QStringList jsonl{"--mono", "-f", "jsonl", "-j", "1", "--marks=m", "in"};
        QTest::newRow("full disk, rows") << false << rows;
        QTest::newRow("closed pipe, rows") << true << rows;
        QTest::newRow("full disk, rows without a header") << false << jsonl;
        QTest::newRow("closed pipe, rows without a header") << true << jsonl;
        QTest::newRow("full disk, help") << false << QStringList{"--help"};
        QTest::newRow("closed pipe, version") << true << QStringList{"--version"};
    }
    void writeErrors()
    {
        QFETCH(bool, closedPipe);
        QFETCH(QStringList, arguments);
        ScratchFolder dir;
        for (const char* name : {"in/a.bmp", "in/b.bmp", "in/c.bmp", "in/d.bmp"})
            writeAt(inside(dir, name), grayBmp());

        ReportStart start;
        int pipeEnds[2] = {-1, -1};
        if (closedPipe) {
            QCOMPARE(::pipe2(pipeEnds, O_CLOEXEC), 0);
            ::close(pipeEnds[0]);
            const int writeEnd = pipeEnds[1];
            start.inChild = [writeEnd] {
                std::signal(SIGPIPE, SIG_IGN);
                ::dup2(writeEnd, STDOUT_FILENO);
            };
        } else {
            start.outputFile = QStringLiteral("/dev/full");
        }
        const ReportRun run = runReport(arguments, dir.path(), start);
        if (closedPipe)
            ::close(pipeEnds[1]);
        QCOMPARE(run.exitCode, 1);
        const QByteArray expected = QByteArray("tintwise-report: write error: ")
                                    + std::strerror(closedPipe ? EPIPE : ENOSPC) + '\n';
        QCOMPARE(run.err, expected);
        if (arguments.contains(QStringLiteral("csv")))
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("m"))));
    }

    // A marked picture or a mask that cannot be written (here onto a full disk, its name linked
    // to /dev/full, which is written in place: a device the run did not make, so --overwrite)
    // costs the picture that file, with the reason, not
    // its row, and fails the run; the encoder stops at the first piece refused, past the first
    // 64 KiB of a large file or at the end of a small one.
    void picturesOntoAFullDisk_data()
    {
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QString>("written");
        QTest::newRow("marks as JPEG") << QStringList{"--marks=out"} << "out/noise.bmp.jpg";
        QTest::newRow("marks as PNG")
            << QStringList{"--marks=out", "--marks-format=png"} << "out/noise.bmp.png";
        QTest::newRow("a 1-bit mask") << QStringList{"--mask=out"} << "out/noise.bmp.png";
        QTest::newRow("a gray mask")
            << QStringList{"--range=2", "--mask=out"} << "out/noise.bmp.png";
    }
    void picturesOntoAFullDisk()
    {
        QFETCH(QStringList, outputs);
        QFETCH(QString, written);
        ScratchFolder dir;
        writeAt(inside(dir, "noise.bmp"),
                picturefixtures::encodeBmp(picturefixtures::noiseFixture(300, 200), 24, false));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(written)));
        const ReportRun run = runReport(QStringList{"--mono", "-f", "csv", "--overwrite"} + outputs
                                            + QStringList{"noise.bmp"},
                                        dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.outLines().size(), 2);
        QCOMPARE(run.err, QByteArray("tintwise-report: noise.bmp: not written: ") + written.toUtf8()
                              + " cannot be written: " + std::strerror(ENOSPC) + ".\n");
    }

    // The page of --html is written as the rows are, and checked alike: a page that cannot be
    // written (a full disk, a pipe whose reader has gone while SIGPIPE is ignored) stops the run
    // with the page's name and the reason, status 1; one whose folder cannot be made stops it
    // before any picture. A run that stops leaves no page and no part of one.
    void pageWriteErrors_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("full disk") << "/dev/full"
                                   << QByteArray("tintwise-report: write error: /dev/full: ")
                                          + std::strerror(ENOSPC) + '\n';
        QTest::newRow("closed pipe") << "pipe"
                                     << QByteArray("tintwise-report: write error: /dev/fd/")
                                            + "N: " + std::strerror(EPIPE) + '\n';
        QTest::newRow("no folder for it")
            << "a.bmp/page.html"
            << QByteArray("tintwise-report: The folder of a.bmp/page.html cannot be made: ");
    }
    void pageWriteErrors()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, error);
        ScratchFolder dir;
        for (const char* name : {"a.bmp", "in/b.bmp", "in/c.bmp"})
            writeAt(inside(dir, name), grayBmp());
        ReportStart start;
        int pipeEnds[2] = {-1, -1};
        if (page == QLatin1String("pipe")) {
            QCOMPARE(::pipe(pipeEnds), 0); // inherited by the program
            ::close(pipeEnds[0]);
            page = QStringLiteral("/dev/fd/%1").arg(pipeEnds[1]);
            error.replace("/dev/fd/N", page.toLatin1());
            start.inChild = [] { std::signal(SIGPIPE, SIG_IGN); };
        }
        const ReportRun run =
            runReport({"--mono", "-f", "csv", "--html=" + page, "in"}, dir.path(), start);
        if (pipeEnds[1] >= 0)
            ::close(pipeEnds[1]);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(error), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        if (page.startsWith(QLatin1String("a.bmp")))
            QCOMPARE(run.out, QByteArray()); // before any picture
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.bmp"});
    }

    // The page appears once the run has ended, whole, in place of an earlier one; the same page
    // through a pipe or a device is written in place, which is not replaced: a device or a named
    // pipe stays what it was (a renamed file used to take the place of a named pipe given to
    // --settings, and would have taken that of /dev/null for root).
    void pageAndSettingsThroughAPipe()
    {
        ScratchFolder dir;
        writeAt(inside(dir, "a.bmp"), grayBmp());
        const ReportRun earlier =
            runReport({"--mono", "--range=3", "--html=page.html", "a.bmp"}, dir.path());
        QCOMPARE(earlier.exitCode, 0);
        const ReportRun run = runReport({"--mono", "--html=page.html", "a.bmp"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QFile written(dir.filePath(QStringLiteral("page.html")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray wholePage = written.readAll();
        QVERIFY(wholePage.startsWith("<!DOCTYPE html>\n"));
        QVERIFY(!wholePage.contains("\"range\":3"));
        QVERIFY(wholePage.endsWith("</html>\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.bmp", "page.html"}));

        for (const char* option : {"--html=fifo", "--settings=fifo"}) {
            const QByteArray fifo = inside(dir, "fifo");
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            QProcess reader;
            reader.setWorkingDirectory(dir.path());
            reader.start(QStringLiteral("cat"), {QStringLiteral("fifo")});
            QVERIFY(reader.waitForStarted());
            const ReportRun piped = runReport({"--mono", option, "a.bmp"}, dir.path());
            QCOMPARE(piped.exitCode, 0);
            QVERIFY(reader.waitForFinished(60000));
            const QByteArray through = reader.readAllStandardOutput();
            if (QByteArray(option).startsWith("--html"))
                QCOMPARE(through, wholePage);
            else
                QVERIFY2(through.startsWith("{\"hidden\":false,"), through.constData());
            struct stat status { };
            QCOMPARE(::stat(fifo.constData(), &status), 0);
            QVERIFY2(S_ISFIFO(status.st_mode), option);
            ::unlink(fifo.constData());
        }
    }

    // The walk takes what the reader reads (JPEG, PNG, BMP), by bytes whatever the names hold,
    // and leaves hidden folders and files out unless --hidden; a 16-bit picture is classified on
    // its 8-bit reduction and its row says so. CSV keeps the names' bytes.
    void walkTakesWhatTheReaderReads_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("rows");
        const QByteArray visible = "in/a.png" + kGrayRow
                                   + "\n"
                                     "in/caf\xe9.jpg"
                                   + kGrayRow
                                   + "\n"
                                     "in/d16.png,3,1,2,66.67,0,0.00,true,false\n"
                                     "\"in/new\nline.bmp\""
                                   + kGrayRow + "\n";
        QTest::newRow("hidden left out") << QStringList() << visible;
        QTest::newRow("--hidden") << QStringList{"--hidden"}
                                  << "in/.h.bmp" + kGrayRow + "\n" + "in/.thumbnails/t.jpg"
                                         + kGrayRow + "\n" + visible;
    }
    void walkTakesWhatTheReaderReads()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, rows);
        ScratchFolder dir;
        writeAt(inside(dir, "in/a.png"),
                picturefixtures::encodeWithQt(picturefiletable::pictureOf(1, {0x777777}), "PNG"));
        writeAt(inside(dir, "in/caf\xe9.jpg"), grayBmp());
        writeAt(inside(dir, "in/d16.png"), sixteenBitPng());
        writeAt(inside(dir, "in/new\nline.bmp"), grayBmp());
        writeAt(inside(dir, "in/.thumbnails/t.jpg"), grayBmp());
        writeAt(inside(dir, "in/.h.bmp"), grayBmp());
        writeAt(inside(dir, "in/notes.txt"), grayBmp());

        const ReportRun run = runReport(
            QStringList{"--mono", "-f", "csv", "--no-header", "in"} + options, dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, rows);
    }

    // A name that is not valid UTF-8 named on the command line is read too; in JSON its path is
    // text with U+FFFD for the bytes in question and "path_bytes" holds the bytes, which other
    // names do not have; in a table and on the standard error it is escaped, one line each; its
    // marks are written under its own bytes.
    void namesThatAreNotText()
    {
        ScratchFolder dir;
        writeAt(inside(dir, "in/caf\xe9.jpg"), grayBmp());
        writeAt(inside(dir, "in/plain.bmp"), grayBmp());
        writeAt(inside(dir, "in/bad\xff\nname.jpg"), "not a picture");

        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        shell.start(QStringLiteral("sh"),
                    {"-c", "exec \"$0\" --mono -f csv --no-header \"$(printf 'in/caf\\351.jpg')\"",
                     reportProgram()});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.readAllStandardError(), QByteArray());
        QCOMPARE(shell.readAllStandardOutput(), "in/caf\xe9.jpg" + kGrayRow + '\n');

        const ReportRun json = runReport({"--mono", "-f", "jsonl", "in"}, dir.path());
        QCOMPARE(json.exitCode, 1);
        QCOMPARE(json.err, QByteArray("tintwise-report: in/bad\\xFF\\nname.jpg: refused: The file "
                                      "is not a picture in a format that can be opened (JPEG, "
                                      "PNG or BMP).\n"));
        const QList<QByteArray> lines = json.outLines();
        QCOMPARE(lines.size(), 2);
        const QJsonObject cafe = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(cafe.value(QStringLiteral("path")).toString(), QStringLiteral("in/caf\uFFFD.jpg"));
        QCOMPARE(
            QByteArray::fromBase64(cafe.value(QStringLiteral("path_bytes")).toString().toLatin1()),
            QByteArray("in/caf\xe9.jpg"));
        const QJsonObject plain = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(plain.value(QStringLiteral("path")).toString(), QStringLiteral("in/plain.bmp"));
        QVERIFY(!plain.contains(QStringLiteral("path_bytes")));

        // Its marks are written under its bytes too.
        const ReportRun marks = runReport({"--mono", "--marks=m", "in"}, dir.path());
        QCOMPARE(marks.exitCode, 1); // the file that is no picture
        QVERIFY(::access(inside(dir, "m/caf\xe9.jpg.jpg").constData(), R_OK) == 0);

        const ReportRun table = runReport({"--mono", "-f", "table", "in"}, dir.path());
        QVERIFY2(table.outLines()[1].startsWith("in/caf\\xE9.jpg "), table.out.constData());
    }

    // --files-from takes one name a line, or with --null one name a NUL byte (which lets a name
    // hold a line feed), from a file or from the standard input; the rows follow the list.
    // A lone - on the command line is refused, since it names no file.
    void lists_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("fromStandardInput");
        QTest::addColumn<QByteArray>("rows");
        const QByteArray three = "in/b.bmp" + kGrayRow + "\nin/a.bmp" + kGrayRow + "\n";
        QTest::newRow("lines from a file") << QStringList{"--files-from=list"}
                                           << QByteArray("in/b.bmp\n\nin/a.bmp") << false << three;
        QTest::newRow("lines from the standard input")
            << QStringList{"--files-from", "-"} << QByteArray("in/b.bmp\nin/a.bmp\n") << true
            << three;
        QTest::newRow("NUL-ended, a name with a line feed")
            << QStringList{"--files-from=-", "--null"} << QByteArray("in/n\nl.bmp\0in/a.bmp\0", 20)
            << true << "\"in/n\nl.bmp\"" + kGrayRow + "\nin/a.bmp" + kGrayRow + "\n";
        QTest::newRow("a folder in the list, and an argument before it")
            << QStringList{"--files-from=list", "in/b.bmp"} << QByteArray("in\n") << false
            << "in/b.bmp" + kGrayRow + "\nin/a.bmp" + kGrayRow + "\nin/b.bmp" + kGrayRow
                   + "\n\"in/n\nl.bmp\"" + kGrayRow + "\n";
    }
    void lists()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, list);
        QFETCH(bool, fromStandardInput);
        QFETCH(QByteArray, rows);
        ScratchFolder dir;
        for (const char* name : {"in/a.bmp", "in/b.bmp", "in/n\nl.bmp"})
            writeAt(inside(dir, name), grayBmp());
        ReportStart start;
        if (fromStandardInput)
            start.input = list;
        else
            writeAt(inside(dir, "list"), list);
        const ReportRun run = runReport(QStringList{"--mono", "-f", "csv", "--no-header"} + options,
                                        dir.path(), start);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, rows);

        const ReportRun dash = runReport({"--mono", "-"}, dir.path());
        QCOMPARE(dash.exitCode, 2);
        QVERIFY2(dash.err.contains("--files-from=-"), dash.err.constData());
        const ReportRun missing = runReport({"--mono", "--files-from=none"}, dir.path());
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.startsWith("tintwise-report: The list none cannot be opened: "),
                 missing.err.constData());
        QCOMPARE(missing.out, QByteArray());
    }

    // N shards together give the rows of one run, byte for byte once sorted, and a picture's
    // shard does not depend on what else the run was given.
    void shardsMergeIntoOneRun()
    {
        ScratchFolder dir;
        QByteArrayList names;
        for (int i = 0; i < 40; ++i) {
            const QByteArray name = "in/p" + QByteArray::number(i) + ".bmp";
            writeAt(inside(dir, name), grayBmp(qRgb(i * 6, i * 6, i * 5)));
            names << name;
        }
        const QStringList common{"--mono", "--range=2", "-f", "csv", "--no-header"};
        const ReportRun whole = runReport(common + QStringList{"in"}, dir.path());
        QCOMPARE(whole.exitCode, 0);
        QByteArray merged;
        for (int k = 1; k <= 4; ++k) {
            const ReportRun shard = runReport(
                common + QStringList{QStringLiteral("--shard=%1/4").arg(k), "in"}, dir.path());
            QCOMPARE(shard.err, QByteArray());
            QCOMPARE(shard.exitCode, 0);
            merged += shard.out;
        }
        QCOMPARE(sortedLines(merged), sortedLines(whole.out));

        // Shard 3 of the odd-numbered pictures, listed backwards: the odd rows of shard 3 of all.
        ReportStart start;
        QByteArrayList odd;
        for (qsizetype i = names.size() - 1; i >= 0; i -= 2)
            odd << names[i];
        start.input = odd.join('\n');
        const ReportRun part =
            runReport(common + QStringList{"--shard=3/4", "--files-from=-"}, dir.path(), start);
        const ReportRun third = runReport(common + QStringList{"--shard=3/4", "in"}, dir.path());
        QByteArrayList expected;
        for (const QByteArray& row : sortedLines(third.out))
            if (odd.contains(row.left(row.indexOf(','))))
                expected << row;
        QCOMPARE(sortedLines(part.out), expected);
    }

    // --settings writes the search, its settings and the version as one JSON object; the same
    // for every shard. A settings file that cannot be written stops the run before any row.
    void settingsRecord_data()
    {
        QTest::addColumn<QStringList>("search");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("mono")
            << QStringList{"--mono", "-r", "2", "--shard=2/3"}
            << QByteArray("{\"hidden\":false,\"program\":\"tintwise-report\",\"range\":2,"
                          "\"search\":\"mono\",\"version\":\"" TINTWISE_VERSION "\"}\n");
        QTest::newRow("low saturation, hidden")
            << QStringList{"-l", "-t", "7", "-z", "--hidden"}
            << QByteArray(
                   "{\"check_zero\":true,\"hidden\":true,\"program\":\"tintwise-report\","
                   "\"search\":\"low-saturation\",\"threshold\":7,\"version\":\"" TINTWISE_VERSION
                   "\"}\n");
    }
    void settingsRecord()
    {
        QFETCH(QStringList, search);
        QFETCH(QByteArray, record);
        ScratchFolder dir;
        writeAt(inside(dir, "a.bmp"), grayBmp());
        const ReportRun run =
            runReport(search + QStringList{"--settings=out/s.json", "a.bmp"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QFile written(dir.filePath(QStringLiteral("out/s.json")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), record);

        writeAt(inside(dir, "blocked"), "a file, not a folder");
        const ReportRun blocked =
            runReport(search + QStringList{"--settings=blocked/s.json", "a.bmp"}, dir.path());
        QCOMPARE(blocked.exitCode, 1);
        QCOMPARE(blocked.out, QByteArray());
        QVERIFY2(blocked.err.startsWith("tintwise-report: The folder of blocked/s.json cannot be "
                                        "made: "),
                 blocked.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestReportBatches)
#include "tst_report_batches.moc"
