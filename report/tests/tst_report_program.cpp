// SPDX-License-Identifier: MIT
// The real tintwise-report on small generated pictures and on the crafted files both programs must
// read alike: its rows in each format, the files it walks, what it writes, the hostile files it
// gets past, its exit status and what it prints on a terminal.
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFileTable.h"
#include "testsupport/PictureFixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// 4 x 2, every pixel chosen: under --mono --range=2, red (equal channels) 3, yellow (range 1 or
// 2) 3, none 2; under --low-saturation --threshold=5 --check-zero, red (S 0) 4, cyan (S 2 and
// S 1) 2.
QImage knownPicture()
{
    return picturefiletable::pictureOf(
        4,
        {
            0x808080, 0x000000, 0xffffff, 0xff0000, // gray, black, white: equal; pure red
            0x808182, 0x646465, 0x102030, 0xfffefe, // range 2 S 2, range 1 S 1, none, range 1 S 0
        });
}

void writeBmp(const QString& path, const QImage& picture)
{
    writeFile(path, picturefixtures::encodeBmp(picture, 24, false));
}

} // namespace

class TestReportProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The same three pictures in each format: the columns of the search, the counts, and the
    // percentages of all pixels with two decimals, a half to the even one (1 of 800 is 0.12).
    void formats_data()
    {
        QTest::addColumn<QStringList>("search");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("expected");
        const QStringList mono{"--mono", "--range=2"};
        const QStringList low{"--low-saturation", "--threshold=5", "--check-zero"};
        QTest::newRow("csv, mono")
            << mono << "csv"
            << QByteArray(
                   "path,width,height,red,red_percent,yellow,yellow_percent,reduced_to_8_bits,"
                   "damaged\n"
                   "P/a.bmp,4,2,3,37.50,3,37.50,false,false\n"
                   "P/b.bmp,1,1,1,100.00,0,0.00,false,false\n"
                   "P/c.bmp,40,20,1,0.12,0,0.00,false,false\n");
        QTest::newRow("csv, low saturation")
            << low << "csv"
            << QByteArray("path,width,height,red,red_percent,cyan,cyan_percent,reduced_to_8_bits,"
                          "damaged\n"
                          "P/a.bmp,4,2,4,50.00,2,25.00,false,false\n"
                          "P/b.bmp,1,1,1,100.00,0,0.00,false,false\n"
                          "P/c.bmp,40,20,1,0.12,0,0.00,false,false\n");
        QTest::newRow("table, mono")
            << mono << "table"
            << QByteArray("Path     Width Height       Red    Red %    Yellow Yellow % Notes\n"
                          "P/a.bmp      4      2         3    37.50         3    37.50\n"
                          "P/b.bmp      1      1         1   100.00         0     0.00\n"
                          "P/c.bmp     40     20         1     0.12         0     0.00\n");
        QTest::newRow("json, low saturation")
            << low << "json"
            << QByteArray("[\n"
                          "  {\"path\": \"P/a.bmp\", \"width\": 4, \"height\": 2, \"red\": 4, "
                          "\"red_percent\": 50.00, "
                          "\"cyan\": 2, \"cyan_percent\": 25.00, \"reduced_to_8_bits\": false, "
                          "\"damaged\": false},\n"
                          "  {\"path\": \"P/b.bmp\", \"width\": 1, \"height\": 1, \"red\": 1, "
                          "\"red_percent\": 100.00, "
                          "\"cyan\": 0, \"cyan_percent\": 0.00, \"reduced_to_8_bits\": false, "
                          "\"damaged\": false},\n"
                          "  {\"path\": \"P/c.bmp\", \"width\": 40, \"height\": 20, \"red\": 1, "
                          "\"red_percent\": 0.12, "
                          "\"cyan\": 0, \"cyan_percent\": 0.00, \"reduced_to_8_bits\": false, "
                          "\"damaged\": false}\n"
                          "]\n");
    }
    void formats()
    {
        QFETCH(QStringList, search);
        QFETCH(QString, format);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("P")));
        writeBmp(dir.filePath(QStringLiteral("P/a.bmp")), knownPicture());
        writeBmp(dir.filePath(QStringLiteral("P/b.bmp")),
                 picturefiletable::pictureOf(1, {0x2a2a2a}));
        QImage onePixel = picturefixtures::flatFixture(QSize(40, 20), 0xffff0000); // no mark
        onePixel.setPixel(17, 9, 0xff2a2a2a);
        writeBmp(dir.filePath(QStringLiteral("P/c.bmp")), onePixel);

        const ReportRun run = runReport(search + QStringList{"--format", format, "P"}, dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
        if (format == QLatin1String("json"))
            QVERIFY(QJsonDocument::fromJson(run.out).isArray());
    }

    // Folders are walked depth first in name order; in a folder only *.jpg, *.jpeg, *.png and
    // *.bmp are taken, in any case, while a file named on the command line is read whatever its
    // name.
    void walksFoldersByName()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("in/sub/deeper")));
        const QImage gray = picturefiletable::pictureOf(1, {0x777777});
        for (const char* name : {"in/B.JPG", "in/a.Jpeg", "in/sub/deeper/c.bmp", "in/sub/d.BMP",
                                 "in/e.png", "in/f.txt", "in/jpg", "in/sub.jpg.bak", "g.png"}) {
            writeFile(root.filePath(QLatin1String(name)),
                      QByteArray(name).endsWith("bmp") || QByteArray(name).endsWith("BMP")
                          ? picturefixtures::encodeBmp(gray, 24, false)
                      : QByteArray(name).endsWith("png")
                          ? picturefixtures::encodeWithQt(gray, "PNG")
                          : picturefixtures::encodeJpeg(gray));
        }
        QVERIFY(QFile::link(root.filePath(QStringLiteral("in")),
                            root.filePath(QStringLiteral("in/sub/loop"))));

        const ReportRun run = runReport({"--mono", "in", "g.png"}, dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QStringList paths;
        for (const QByteArray& line : run.outLines().mid(1))
            paths << QString::fromUtf8(line.split(',').first());
        QCOMPARE(paths, QStringList({"in/B.JPG", "in/a.Jpeg", "in/e.png", "in/sub/d.BMP",
                                     "in/sub/deeper/c.bmp", "g.png"}));
    }

    // Every crafted file of the shared table in one folder, with a named pipe and an empty file
    // among them: the run reads them all, never stops and never waits on the pipe, gives a row to
    // each picture that opens (flagged when damaged), one line on the standard error to each file
    // it refuses or that is damaged, and ends with status 1.
    void getsPastHostileFiles_data()
    {
        picturefiletable::addColumns();
        picturefiletable::addRows();
    }
    void getsPastHostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, verdict);
        QFETCH(QString, mention);
        QTemporaryDir dir;
        QDir root(dir.path());
        // The crafted file between two good pictures, and a pipe and an empty file after them.
        writeBmp(root.filePath(QStringLiteral("1-before.bmp")), knownPicture());
        QFile crafted(root.filePath(QStringLiteral("2-crafted.jpg")));
        QVERIFY(crafted.open(QIODevice::WriteOnly));
        crafted.write(bytes);
        crafted.close();
        writeBmp(root.filePath(QStringLiteral("3-after.bmp")), knownPicture());
        QVERIFY(
            mkfifo(QFile::encodeName(root.filePath(QStringLiteral("4-pipe.jpg"))).constData(), 0600)
            == 0);
        QFile empty(root.filePath(QStringLiteral("5-empty.bmp")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        const ReportRun run = runReport({"--mono", "--range=2", "--format=csv", "."}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QStringList rows;
        for (const QByteArray& line : run.outLines().mid(1))
            rows << QString::fromUtf8(line);
        const QString known = QStringLiteral(",4,2,3,37.50,3,37.50,false,false");
        QCOMPARE(rows.first(), QStringLiteral("./1-before.bmp") + known);
        QCOMPARE(rows.last(), QStringLiteral("./3-after.bmp") + known);

        QStringList expectedErrors;
        if (verdict == picturefiletable::Refused) {
            QCOMPARE(rows.size(), 2);
            expectedErrors << QStringLiteral("tintwise-report: ./2-crafted.jpg: refused: ");
        } else {
            QCOMPARE(rows.size(), 3);
            QVERIFY(rows[1].startsWith(QLatin1String("./2-crafted.jpg,")));
            QVERIFY2(rows[1].endsWith(QLatin1String(",true"))
                         == (verdict == picturefiletable::OpensDamaged),
                     qPrintable(rows[1]));
            if (verdict == picturefiletable::OpensDamaged)
                expectedErrors << QStringLiteral(
                    "tintwise-report: ./2-crafted.jpg: damaged, classified as read: ");
        }
        expectedErrors
            << QStringLiteral("tintwise-report: ./4-pipe.jpg: refused: It is a named pipe")
            << QStringLiteral("tintwise-report: ./5-empty.bmp: refused: The file is empty.");
        const QList<QByteArray> errors = run.errLines();
        QCOMPARE(errors.size(), expectedErrors.size());
        for (qsizetype i = 0; i < errors.size(); ++i)
            QVERIFY2(errors[i].startsWith(expectedErrors[i].toUtf8()), errors[i].constData());
        if (verdict != picturefiletable::Opens)
            QVERIFY2(QString::fromUtf8(errors.first()).contains(mention, Qt::CaseInsensitive),
                     errors.first().constData());
    }

    // Named inputs that are missing or are folders without pictures: a line for the first, nothing
    // for the second, and the run goes on.
    void missingInputs()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("empty")));
        writeBmp(dir.filePath(QStringLiteral("a.bmp")), knownPicture());
        const ReportRun run =
            runReport({"--mono", "-f", "csv", "nothing.jpg", "empty", "a.bmp"}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.errLines(),
            QList<QByteArray>{"tintwise-report: nothing.jpg: refused: The file does not exist."});
        QCOMPARE(run.outLines().size(), 2);
        QVERIFY(run.outLines()[1].startsWith("a.bmp,"));
    }

    void wrongCommandLine()
    {
        const ReportRun run = runReport({"--mono", "--range=9", "a.jpg"});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(
            run.errLines(),
            QList<QByteArray>(
                {"tintwise-report: the colour range must be a whole number from 0 to 5, not '9'",
                 "Try 'tintwise-report --help' for more information."}));
    }

    void helpAndVersionOnStandardOutput()
    {
        const ReportRun help = runReport({"--help"});
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QByteArray());
        QVERIFY(help.out.startsWith("Usage: tintwise-report [OPTION]... FILE|FOLDER...\n"));
        const ReportRun version = runReport({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("tintwise-report (Tintwise) " TINTWISE_VERSION "\n"));
    }

    // --marks with --marks-format=png and --mask: one PNG per picture under its name below the
    // folder argument, the marked picture exact; the mask is 1 bit when the search marks in one
    // colour, 8-bit gray with a level per colour otherwise.
    void writesMarksAndMasks_data()
    {
        QTest::addColumn<QStringList>("search");
        QTest::addColumn<int>("maskDepth");
        QTest::addColumn<QList<int>>("maskLevels"); // per pixel of knownPicture
        QTest::newRow("mono, range 0: one colour")
            << QStringList{"--mono"} << 1 << QList<int>{255, 255, 255, 0, 0, 0, 0, 0};
        QTest::newRow("mono, range 2: red and yellow")
            << QStringList{"--mono", "--range=2"} << 8
            << QList<int>{255, 255, 255, 0, 128, 128, 0, 128};
        QTest::newRow("low saturation: cyan only")
            << QStringList{"-l", "-t", "5"} << 1 << QList<int>{0, 0, 0, 0, 255, 255, 0, 0};
        QTest::newRow("low saturation, check 0%: red and cyan")
            << QStringList{"-l", "-t", "5", "-z"} << 8
            << QList<int>{255, 255, 255, 0, 128, 128, 0, 255};
    }
    void writesMarksAndMasks()
    {
        QFETCH(QStringList, search);
        QFETCH(int, maskDepth);
        QFETCH(QList<int>, maskLevels);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("in/sub")));
        writeBmp(dir.filePath(QStringLiteral("in/sub/a.bmp")), knownPicture());
        writeBmp(dir.filePath(QStringLiteral("b.bmp")), knownPicture());

        const ReportRun run = runReport(search
                                            + QStringList{"--marks=out/marks", "--marks-format=png",
                                                          "--mask", "out/masks", "in", "b.bmp"},
                                        dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        for (const char* name : {"sub/a.bmp.png", "b.bmp.png"}) {
            const QImage marked(dir.filePath(QStringLiteral("out/marks/") + QLatin1String(name)));
            const QImage mask(dir.filePath(QStringLiteral("out/masks/") + QLatin1String(name)));
            QCOMPARE(marked.size(), knownPicture().size());
            QCOMPARE(mask.depth(), maskDepth);
            for (int i = 0; i < 8; ++i) {
                const int level = qGray(mask.pixel(i % 4, i / 4));
                QCOMPARE(level, maskDepth == 1 && maskLevels[i] != 0 ? 255 : maskLevels[i]);
                if (maskLevels[i] == 0)
                    QCOMPARE(marked.pixel(i % 4, i / 4), knownPicture().pixel(i % 4, i / 4));
            }
        }
    }

    // --marks alone writes a JPEG without chroma subsampling: every marked pixel of the tiny
    // picture keeps its mark's colour, within what JPEG's rounding takes, and the others their own.
    void writesMarksAsJpeg()
    {
        QTemporaryDir dir;
        writeBmp(dir.filePath(QStringLiteral("a.bmp")), knownPicture());
        const ReportRun run =
            runReport({"--low-saturation", "-t", "5", "-z", "--marks=out", "a.bmp"}, dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/a.bmp.png"))));
        QFile file(dir.filePath(QStringLiteral("out/a.bmp.jpg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray jpeg = file.readAll();
        QVERIFY(jpeg.startsWith("\xff\xd8\xff"));
        const QImage marked = QImage::fromData(jpeg, "JPEG");
        QCOMPARE(marked.size(), knownPicture().size());
        // Red where S is 0, cyan where S is 1 or 2, the picture elsewhere (pure red, and 0x102030).
        const QList<QRgb> expected{0xff0000, 0xff0000, 0xff0000, 0xff0000,
                                   0x00ffff, 0x00ffff, 0x102030, 0xff0000};
        for (int i = 0; i < 8; ++i) {
            const QRgb got = marked.pixel(i % 4, i / 4), want = expected[i];
            const int off =
                std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                          std::abs(qBlue(got) - qBlue(want))});
            QVERIFY2(off <= 48, qPrintable(QStringLiteral("pixel %1: %2 for %3")
                                               .arg(i)
                                               .arg(got & 0xffffff, 6, 16)
                                               .arg(want, 6, 16)));
        }
    }

    // Two inputs that would be written under one name stop the run before anything is read; so
    // does a folder of marks that cannot be made, status 1, as a page or settings file does.
    void outputProblems()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("one")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("two")));
        writeBmp(dir.filePath(QStringLiteral("one/a.bmp")), knownPicture());
        writeBmp(dir.filePath(QStringLiteral("two/a.bmp")), knownPicture());
        const ReportRun clash = runReport({"--mono", "--mask=m", "one", "two"}, dir.path());
        QCOMPARE(clash.exitCode, 2);
        QVERIFY2(clash.err.startsWith(
                     "tintwise-report: one/a.bmp and two/a.bmp would both be written as a.bmp.png"),
                 clash.err.constData());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("m"))));

        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const ReportRun blocked =
            runReport({"--mono", "-f", "csv", "--marks=blocked/marks", "one"}, dir.path());
        QCOMPARE(blocked.exitCode, 1);
        QCOMPARE(blocked.out, QByteArray());
        QCOMPARE(blocked.errLines().size(), 1);
        QVERIFY2(
            blocked.err.startsWith("tintwise-report: The folder blocked/marks cannot be made: "),
            blocked.err.constData());
    }

    // On a terminal (a pseudo-terminal made by script(1)) the rows come as a table and the
    // progress shows pictures done, the rate and the time left; it is taken away at the end.
    void progressOnATerminal()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
            QSKIP("script(1) is not installed");
        QTemporaryDir dir;
        for (int i = 0; i < 3; ++i)
            writeBmp(dir.filePath(QStringLiteral("p%1.bmp").arg(i)), knownPicture());
        const QString command =
            QStringLiteral("'%1' --mono -j 1 '%2'").arg(reportProgram(), dir.path());
        QProcess script;
        script.start(QStringLiteral("script"), {"-qefc", command, "/dev/null"});
        QVERIFY(script.waitForFinished(120000));
        QCOMPARE(script.exitCode(), 0);
        const QByteArray seen = script.readAllStandardOutput();
        QVERIFY2(seen.contains("3/3 pictures [") && seen.contains("/s, 0:00 left"),
                 seen.constData());
        QVERIFY2(seen.contains("Path "), seen.constData());
        QVERIFY2(seen.endsWith("\r\x1b[K") || seen.endsWith("\x1b[K"), seen.right(40).constData());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestReportProgram)
#include "tst_report_program.moc"
