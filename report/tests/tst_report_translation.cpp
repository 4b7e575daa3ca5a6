// SPDX-License-Identifier: MIT
// Every text tintwise-report prints goes through Qt's translation, and lupdate found each one:
// with a translator installed that marks what it translates, the help, the wrong command lines,
// the problems on the standard error, the table's headings and the progress line show nothing
// unmarked but numbers, paths and the program's name; and every text looked up is in
// translations/tintwise-report.ts. The machine formats (CSV and JSON names, the damage flag, the
// first line of --version) stay as they are.
#include "report/ProgressLine.h"
#include "report/ReportCommand.h"
#include "report/ReportOptions.h"
#include "report/tests/ReportProcess.h"
#include "testsupport/MarkingTranslator.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/StandardStreams.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <vector>

using translation_testing::untranslatedPart;

namespace {

// Words that escaped translation: letters left once the translated parts are taken out.
bool hasWords(const QString& text)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return letter.match(untranslatedPart(text)).hasMatch();
}

struct Printed {
    int status = -1;
    QStringList out; // lines
    QStringList err;
};

QStringList linesOf(const QByteArray& text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    lines.removeLast(); // after the last line break
    return lines;
}

// Runs the program's command in this process, with its standard output and error caught.
Printed runCommand(const QStringList& arguments, const QString& folder)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    QList<QByteArray> words{kReportProgram};
    for (const QString& argument : arguments)
        words << QFile::encodeName(argument);
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    Printed printed;
    const standardstreams::Written written = standardstreams::writtenBy(
        [&] { printed.status = runReportCommand(int(words.size()), argv.data()); });
    QDir::setCurrent(before);
    printed.out = linesOf(written.out);
    printed.err = linesOf(written.err);
    return printed;
}

} // namespace

class TestReportTranslation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QImage picture = picturefixtures::gradientFixture(64, 64);
        const QByteArray jpeg = picturefixtures::encodeJpeg(picture);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("in/sub")));
        writeFile(m_dir.filePath(QStringLiteral("in/good.bmp")),
                  picturefixtures::encodeBmp(picture, 24, false));
        writeFile(m_dir.filePath(QStringLiteral("in/short.jpg")), jpeg.left(jpeg.size() * 2 / 3));
        writeFile(m_dir.filePath(QStringLiteral("in/text.jpg")), "just some text\n");
        writeFile(m_dir.filePath(QStringLiteral("in/sub/good.bmp")),
                  picturefixtures::encodeBmp(picture, 24, false));
        writeFile(m_dir.filePath(QStringLiteral("blocked")), QByteArray());
        writeFile(m_dir.filePath(QStringLiteral("marks/sub")), "a file where marks would go");
        writeFile(m_dir.filePath(QStringLiteral("broken/.tintwise-report.json")), "{");
    }

    void help()
    {
        const QString help = helpText();
        QVERIFY2(!hasWords(help), qPrintable(untranslatedPart(help)));
        QVERIFY(help.startsWith(QStringLiteral("⟦Usage: tintwise-report ")));
        QCOMPARE(help.count(translation_testing::kOpen), 12);

        const QString version = versionText();
        const QString firstLine =
            QStringLiteral("tintwise-report (Tintwise) " TINTWISE_VERSION "\n");
        QVERIFY2(version.startsWith(firstLine), qPrintable(version));
        QVERIFY(!hasWords(version.mid(firstLine.size())));
    }

    // The problem and the line after it; the program's name stays as it is.
    void wrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a value out of range") << QStringList{"--mono", "--range=9", "a.jpg"};
        QTest::newRow("an unknown option") << QStringList{"--mono", "--colour", "a.jpg"};
        QTest::newRow("a missing value") << QStringList{"--mono", "a.jpg", "-j"};
        QTest::newRow("no search") << QStringList{"a.jpg"};
        QTest::newRow("no picture") << QStringList{"--mono"};
        QTest::newRow("two pictures, one mask name")
            << QStringList{"--mono", "--mask=m", "in", "in/sub"};
        QTest::newRow("an output over a picture read")
            << QStringList{"--mono", "--html=in/good.bmp", "in/good.bmp"};
        QTest::newRow("an output folder searched") << QStringList{"--mono", "--mask=in", "in"};
        QTest::newRow("an output over a file not ours")
            << QStringList{"--mono", "--settings=in/text.jpg", "in/good.bmp"};
    }
    void wrongCommandLines()
    {
        QFETCH(QStringList, arguments);
        const Printed printed = runCommand(arguments, m_dir.path());
        QCOMPARE(printed.status, 2);
        QCOMPARE(printed.out, QStringList());
        QCOMPARE(printed.err.size(), 2);
        const QString prefix = QStringLiteral("tintwise-report: ");
        QVERIFY2(printed.err[0].startsWith(prefix), qPrintable(printed.err[0]));
        for (const QString& line : {printed.err[0].mid(prefix.size()), printed.err[1]})
            QVERIFY2(line.startsWith(translation_testing::kOpen) && !hasWords(line),
                     qPrintable(line));
        QCOMPARE(printed.err[1],
                 QStringLiteral("⟦Try 'tintwise-report --help' for more information.⟧"));
    }

    // A missing file and one that is no picture are refused, a picture cut short is read damaged,
    // and no marks can be written where a file stands in their folder's way: one line each, with
    // the path and the kind of problem. The rows of the machine formats keep their names; the
    // table's are translated.
    void problemsAndRows_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("damagedRowEnd");
        QTest::newRow("csv")
            << "csv"
            << "path,width,height,red,red_percent,yellow,yellow_percent,reduced_to_8_bits,"
               "damaged"
            << ",true";
        QTest::newRow("json") << "json"
                              << "["
                              << "\"damaged\": true},";
        QTest::newRow("table")
            << "table"
            << "⟦Path⟧          ⟦Width⟧ ⟦Height⟧     ⟦Red⟧  ⟦Red %⟧  ⟦Yellow⟧ ⟦Yellow %⟧ ⟦Notes⟧"
            << " ⟦damaged⟧";
    }
    void problemsAndRows()
    {
        QFETCH(QString, format);
        QFETCH(QString, header);
        QFETCH(QString, damagedRowEnd);
        const Printed printed =
            runCommand({"--mono", "-f", format, "--marks=marks", "in", "gone.jpg"}, m_dir.path());
        QCOMPARE(printed.status, 1);
        QCOMPARE(printed.out.value(0), header);
        QCOMPARE(printed.out.filter(damagedRowEnd).size(), 1);
        QVERIFY(printed.out.filter(QStringLiteral("short.jpg")).first().endsWith(damagedRowEnd));

        const QStringList expected{
            "in/short.jpg: ⟦damaged, classified as read⟧: ", "in/sub/good.bmp: ⟦not written⟧: ",
            "in/text.jpg: ⟦refused⟧: ", "gone.jpg: ⟦refused⟧: "};
        QCOMPARE(printed.err.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QString line = printed.err[i];
            const QString start = QStringLiteral("tintwise-report: ") + expected[i];
            QVERIFY2(line.startsWith(start), qPrintable(line));
            const QString problem = line.mid(start.size());
            QVERIFY2(problem.startsWith(translation_testing::kOpen) && !hasWords(problem),
                     qPrintable(line));
        }
    }

    // Outputs that cannot be had stop the run with one line: a folder that cannot be made, one
    // that holds the files of a run with other settings, and a folder searched whose record
    // cannot be read.
    void outputProblems_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path"); // before the problem, for one about a file
        QTest::addColumn<int>("lines");    // on the standard output
        QTest::newRow("a folder that cannot be made")
            << QStringList() << QStringList{"--mono", "--marks=blocked/marks", "in"} << 1
            << QString() << 0;
        QTest::newRow("a folder of a run with other settings")
            << QStringList{"--mono", "--mask=masks", "in/good.bmp"}
            << QStringList{"-l", "-t", "5", "--mask=masks", "in/good.bmp"} << 2 << QString() << 0;
        QTest::newRow("a record that cannot be read")
            << QStringList() << QStringList{"--mono", "-f", "csv", "broken"} << 1
            << QStringLiteral("broken: ⟦not searched⟧: ") << 1; // the header
    }
    void outputProblems()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(int, lines);
        if (!earlier.isEmpty())
            QCOMPARE(runCommand(earlier, m_dir.path()).status, 0);
        const Printed printed = runCommand(arguments, m_dir.path());
        QCOMPARE(printed.status, status);
        QCOMPARE(printed.out.size(), lines);
        QCOMPARE(printed.err.size(), 1);
        const QString start = QStringLiteral("tintwise-report: ") + path;
        QVERIFY2(printed.err[0].startsWith(start), qPrintable(printed.err[0]));
        const QString problem = printed.err[0].mid(start.size());
        QVERIFY2(problem.startsWith(translation_testing::kOpen) && !hasWords(problem),
                 qPrintable(printed.err[0]));
    }

    // The page of --html: every word a person reads on it is translated, but for the names,
    // the program's name and version; refused and damaged files, the settings and the headings
    // among them.
    void page_data()
    {
        QTest::addColumn<QStringList>("search");
        QTest::newRow("mono") << QStringList{"--mono", "--range=2"};
        QTest::newRow("low saturation") << QStringList{"-l", "-t", "5", "-z", "--hidden"};
    }
    void page()
    {
        QFETCH(QStringList, search);
        const Printed printed =
            runCommand(search + QStringList{"--html=page.html", "in", "gone.jpg"}, m_dir.path());
        QCOMPARE(printed.status, 1);
        QFile file(m_dir.filePath(QStringLiteral("page.html")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString page = QString::fromUtf8(file.readAll());
        for (const char* pattern :
             {"<style>.*?</style>", "<script.*?</script>", "<span class=\"path\">.*?</span>",
              "<p class=\"version\">.*?</p>", "<[^>]*>", "&[a-z0-9#]+;"})
            page.remove(QRegularExpression(QString::fromLatin1(pattern),
                                           QRegularExpression::DotMatchesEverythingOption));
        QVERIFY2(!hasWords(page), qPrintable(untranslatedPart(page)));
        QVERIFY(page.contains(QStringLiteral("⟦refused⟧")));
        QVERIFY(page.contains(QStringLiteral("⟦damaged⟧")));
    }

    // The marked headings are wider than the columns' numbers: each column widens to its heading
    // and the numbers stay under it, right-aligned.
    void tableColumnsFitTheirHeadings()
    {
        const Printed printed =
            runCommand({"--low-saturation", "-t", "5", "-f", "table", "in/good.bmp"}, m_dir.path());
        QCOMPARE(printed.status, 0);
        QCOMPARE(printed.out.size(), 2);
        const QString& header = printed.out[0];
        const QString& row = printed.out[1];
        const QStringList headings{"⟦Width⟧", "⟦Height⟧", "⟦Red⟧", "⟦Red %⟧", "⟦Cyan⟧", "⟦Cyan %⟧"};
        const QStringList numbers = row.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
        QCOMPARE(numbers.size(), headings.size());
        qsizetype from = 0;
        for (qsizetype i = 0; i < headings.size(); ++i) {
            const qsizetype headingEnd = header.indexOf(headings[i]) + headings[i].size();
            from = row.indexOf(numbers[i], from) + numbers[i].size();
            QVERIFY2(headingEnd == from, qPrintable(header + QLatin1Char('\n') + row));
        }
    }

    void progressLine_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<double>("seconds");
        QTest::newRow("starting") << 0 << 0.0;
        QTest::newRow("under way") << 2 << 1.5;
    }
    void progressLine()
    {
        QFETCH(int, done);
        QFETCH(double, seconds);
        const QString line = progressText(size_t(done), 3, seconds, 80);
        QVERIFY2(line.startsWith(QStringLiteral("⟦%1/3 pictures⟧ [").arg(done)), qPrintable(line));
        QVERIFY2(!hasWords(line), qPrintable(line));
    }

    // Runs last: every text looked up above is in the translation source.
    void everyTextIsInTheTranslationSource()
    {
        const auto used = m_translator.used();
        QVERIFY(used.size() > 20);
        const QString missing =
            translation_testing::notInTranslationSources(used, TRANSLATION_SOURCES);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

private:
    translation_testing::MarkingTranslator m_translator;
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestReportTranslation)
#include "tst_report_translation.moc"
