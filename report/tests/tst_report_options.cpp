// SPDX-License-Identifier: MIT
// The command line, read in process: what each one asks for, and what is wrong with the wrong ones.
#include "report/ReportOptions.h"

#include <QtTest>

#include <vector>

namespace {

// Builds the argument count and array that a program's main() receives and hands them to
// parseCommandLine. onTerminal is the format to fall back on when the line gives none; the Csv
// default keeps the other tests independent of where they run.
ParsedCommandLine parse(const QStringList& arguments, ReportFormat onTerminal = ReportFormat::Csv)
{
    // Index 0 is the program's own name, so the arguments under test begin at index 1.
    std::vector<QByteArray> bytes{QByteArray("tintwise-report")};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    // The pointers go into the byte arrays' own buffers, so they are taken only once the list is
    // complete, and bytes has to outlive the call. The loop's reference is not const because argv
    // needs writable char pointers.
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // By C's convention argv[argc] is null. The count passed comes from bytes and leaves this
    // entry out: {"--mono", "a.jpg"} gives a count of 3 and an array of 4 pointers.
    argv.push_back(nullptr);
    return parseCommandLine(int(bytes.size()), argv.data(), onTerminal);
}

} // namespace

// Qt Test runs a slot once for each row that its namesake ending in _data adds. All these parses
// happen in one process, so parseCommandLine has to start afresh on each call: anything left over
// from one line would show in a later row.
class TestReportOptions : public QObject {
    Q_OBJECT
private slots:
    void accepted_data()
    {
        // Each row states every field compared, given on its line or not, so the defaults are
        // checked as well: range 0, threshold 1, no check of 0%.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("monoMode");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("checkZero");
        QTest::addColumn<QStringList>("inputs");
        // Takes the values in the order of the columns above, which is the order operator<< fills
        // them in.
        auto row = [](const char* name, const QStringList& arguments, int mono, int range,
                      int threshold, bool zero, const QStringList& inputs) {
            QTest::newRow(name) << arguments << mono << range << threshold << zero << inputs;
        };
        row("mono, range as the window starts", {"--mono", "a.jpg"}, 1, 0, 1, false, {"a.jpg"});
        row("mono, range 5 with =", {"--mono", "--range=5", "a.jpg"}, 1, 5, 1, false, {"a.jpg"});
        // 'm' takes no value, so the group goes on to 'r', which takes the rest of it, "3". Both
        // names after it stay inputs, in their order.
        row("mono, short options bundled", {"-mr3", "a.jpg", "b"}, 1, 3, 1, false, {"a.jpg", "b"});
        // "20" is used up as the value of --threshold and must not turn up among the inputs, which
        // hold "x" alone.
        row("low saturation, separate values", {"--low-saturation", "--threshold", "20", "x"}, 0, 0,
            20, false, {"x"});
        row("low saturation, check 0%", {"-l", "-t", "1", "-z", "x"}, 0, 0, 1, true, {"x"});
        // A long option may be cut to any start that fits no other option. --low and --thr pass
        // here, while --ma is refused further down, as it begins --marks-format as well as other
        // names.
        row("abbreviated long options", {"--low", "--thr=13", "--check", "x"}, 0, 0, 13, true,
            {"x"});
        // An input does not end the options: --mono and -r after "x" still count.
        row("options after the files", {"x", "--mono", "-r", "2"}, 1, 2, 1, false, {"x"});
        // After -- even a well-formed option is an input, so the range stays 0 here instead of
        // becoming 5.
        row("-- ends the options", {"--mono", "--", "--range=5"}, 1, 0, 1, false, {"--range=5"});
    }
    void accepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, monoMode);
        QFETCH(int, range);
        QFETCH(int, threshold);
        QFETCH(bool, checkZero);
        QFETCH(QStringList, inputs);
        const ParsedCommandLine parsed = parse(arguments);
        // Checked before the fields, with the parser's own problem as the failure text, so a line
        // refused by mistake says why.
        QVERIFY2(parsed.action == ParsedCommandLine::Run, qPrintable(parsed.problem));
        QCOMPARE(int(parsed.options.search.monoMode), monoMode);
        QCOMPARE(parsed.options.search.colourRange, range);
        QCOMPARE(parsed.options.search.threshold, threshold);
        QCOMPARE(parsed.options.search.checkZero, checkZero);
        // The names in the table are plain ASCII, so UTF-8 here and the local encoding in parse()
        // give the same bytes.
        QByteArrayList inputBytes;
        for (const QString& input : inputs)
            inputBytes << input.toUtf8();
        QCOMPARE(parsed.options.inputs, inputBytes);
    }

    // A name is taken as its bytes, whether or not they are valid text.
    void inputsAreBytes()
    {
        // Neither byte can be read as UTF-8 here: 0xe9 would need continuation bytes where '/'
        // follows, and 0xff never occurs in it. A QString might not give them back, so this test
        // builds argv itself instead of calling parse().
        const QByteArray name("caf\xe9/\xff.jpg");
        std::vector<QByteArray> bytes{"tintwise-report", "--mono", "--marks=m\xe9", name};
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        const ParsedCommandLine parsed =
            parseCommandLine(int(bytes.size()), argv.data(), ReportFormat::Csv);
        QCOMPARE(int(parsed.action), int(ParsedCommandLine::Run));
        QCOMPARE(parsed.options.inputs, QByteArrayList{name});
        QCOMPARE(parsed.options.marksFolder, QByteArray("m\xe9"));
    }

    // The options of batches: each sets its field, and nothing else is needed with them.
    void batchOptions()
    {
        const ReportOptions none = parse({"--mono", "a"}).options;
        QCOMPARE(none.header, true);
        // 0 means that no --memory was given. The option refuses 0 as a value, so the two cannot
        // be confused.
        QCOMPARE(none.memory, qint64(0));
        QCOMPARE(none.exactMarks, false);
        QCOMPARE(none.hidden, false);
        // One share of one is the whole batch.
        QCOMPARE(none.shard.count, 1);
        QCOMPARE(none.listSeparator, '\n');
        QVERIFY(none.filesFrom.isEmpty());
        QVERIFY(none.settingsFile.isEmpty());

        // No picture is named on this line: --files-from alone is enough to get past the "no
        // picture or folder" refusal.
        const ParsedCommandLine all =
            parse({"--mono", "--no-header", "--hidden", "--shard=3/4", "--files-from=-", "-0",
                   "--marks-format=png", "--settings", "s.json", "-f", "jsonl"});
        QVERIFY2(all.action == ParsedCommandLine::Run, qPrintable(all.problem));
        QCOMPARE(all.options.header, false);
        QCOMPARE(all.options.exactMarks, true);
        QCOMPARE(all.options.hidden, true);
        QCOMPARE(all.options.shard.index, 3);
        QCOMPARE(all.options.shard.count, 4);
        QCOMPARE(all.options.filesFrom, QByteArray("-"));
        QCOMPARE(all.options.listSeparator, '\0');
        QCOMPARE(all.options.settingsFile, QByteArray("s.json"));
        QCOMPARE(int(all.options.format), int(ReportFormat::JsonLines));
        QVERIFY(all.options.inputs.isEmpty());
        // The long --null sets the same separator as -0, here with the list's name as a separate
        // argument.
        QCOMPARE(parse({"--mono", "--null", "--files-from", "list", "a"}).options.listSeparator,
                 '\0');
    }

    // Each wrong command line is refused with a problem that names what is wrong.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A fragment of the message, looked for with contains(), so the words around it may change
        // without breaking the row.
        QTest::addColumn<QString>("problem");
        auto row = [](const char* name, const QStringList& arguments, const char* problem) {
            QTest::newRow(name) << arguments << QString::fromLatin1(problem);
        };
        row("no search", {"a.jpg"}, "choose a search");
        row("both searches", {"--mono", "--low-saturation", "-t", "3", "a.jpg"},
            "cannot be used together");
        row("range above 5", {"--mono", "--range=6", "a.jpg"}, "from 0 to 5, not '6'");
        row("range not a number", {"--mono", "--range=two", "a.jpg"}, "not 'two'");
        row("threshold 0", {"--low-saturation", "--threshold=0", "a.jpg"}, "from 1 to 20, not '0'");
        row("threshold 21", {"-l", "-t21", "a.jpg"}, "from 1 to 20, not '21'");
        // The default threshold of 1 does not stand in for a missing one: this search has to be
        // given its threshold.
        row("low saturation without threshold", {"--low-saturation", "a.jpg"}, "needs --threshold");
        row("range with low saturation", {"-l", "-t", "5", "-r", "1", "a.jpg"},
            "--range belongs to --mono");
        row("check 0% with mono", {"--mono", "--check-zero", "a.jpg"},
            "belong to --low-saturation");
        row("threshold with mono", {"--mono", "-t", "4", "a.jpg"}, "belong to --low-saturation");
        row("unknown format", {"--mono", "--format=xml", "a.jpg"},
            "csv, json, jsonl or table, not 'xml'");
        row("no jobs", {"--mono", "-j", "0", "a.jpg"}, "from 1 to 1024, not '0'");
        row("nothing to read", {"--mono"}, "no picture or folder");
        row("unknown long option", {"--mono", "--colour", "a.jpg"},
            "unrecognized or ambiguous option '--colour'");
        // The message names the option only up to the '=', so "x" is not part of the expected
        // text.
        row("ambiguous abbreviation", {"--ma=x", "--mono", "a.jpg"},
            "unrecognized or ambiguous option '--ma'");
        row("value for a flag", {"--mono=1", "a.jpg"}, "option '--mono' doesn't allow an argument");
        row("unknown short option", {"-x", "--mono", "a.jpg"}, "invalid option -- 'x'");
        // The file comes first on purpose. After --range, "a.jpg" would be taken as its value and
        // the missing value would never be reported.
        row("long option without its value", {"a.jpg", "--mono", "--range"},
            "option '--range' requires an argument");
        row("short option without its value", {"a.jpg", "--mono", "-r"},
            "option requires an argument -- 'r'");
        // An empty text after '=' still counts as a value, so the refusal comes from the option's
        // own check and not from a "requires an argument" message.
        row("empty marks folder", {"--mono", "--marks=", "a.jpg"}, "--marks needs");
        row("marks as GIF", {"--mono", "--marks-format=gif", "a.jpg"}, "jpeg or png, not 'gif'");
        row("empty settings file", {"--mono", "--settings=", "a.jpg"}, "--settings needs");
        row("empty list", {"--mono", "--files-from=", "a.jpg"}, "--files-from needs");
        row("dash as a picture", {"--mono", "a.jpg", "-"}, "--files-from=-");
        row("null without a list", {"--mono", "-0", "a.jpg"}, "--null belongs to --files-from");
        // Shares count from 1 up to and including the count: of 4 shares, 0/4 and 5/4 fall just
        // outside, while batchOptions() has 3/4 accepted.
        row("shard 0", {"--mono", "--shard=0/4", "a.jpg"}, "not '0/4'");
        row("shard past the count", {"--mono", "--shard=5/4", "a.jpg"}, "not '5/4'");
        row("shard without a count", {"--mono", "--shard=2", "a.jpg"}, "not '2'");
        row("shard of no shares", {"--mono", "--shard=1/0", "a.jpg"}, "not '1/0'");
        row("shard not numbers", {"--mono", "--shard=a/b", "a.jpg"}, "not 'a/b'");
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        const ParsedCommandLine parsed = parse(arguments);
        QCOMPARE(int(parsed.action), int(ParsedCommandLine::Wrong));
        QVERIFY2(parsed.problem.contains(problem), qPrintable(parsed.problem));
    }

    // A file whose name starts with '-' is read as options: the message names the argument and
    // tells how to name such a file; a mistake with an option we know gets no such hint.
    void fileNamedLikeAnOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("named"); // the argument the hint names; empty: no hint
        auto row = [](const char* name, const QStringList& arguments, const char* problem,
                      const char* named) {
            QTest::newRow(name) << arguments << QString::fromLatin1(problem)
                                << QString::fromLatin1(named);
        };
        // 'l' is a known flag, so reading gets as far as 'e' before it fails. The message knows
        // only that letter, yet the hint must give the whole argument.
        row("short options, then a letter that is none", {"--mono", "-leading.jpg"},
            "invalid option -- 'e'", "-leading.jpg");
        // Both groups hold an unknown letter. The first one met is reported, so the hint must name
        // -me and not -mx.
        row("the letter that is none last in its group", {"--mono", "-me", "-mx"},
            "invalid option -- 'e'", "-me");
        row("the first letter already none", {"a.jpg", "-x.jpg", "--mono"}, "invalid option -- 'x'",
            "-x.jpg");
        // A group with a value and a plain file come first, so the hint must pick out the third
        // argument and not one of those before it.
        row("after a group and a file", {"-mr2", "a.jpg", "-2.jpg"}, "invalid option -- '2'",
            "-2.jpg");
        row("two dashes", {"--mono", "--leading.jpg"}, "unrecognized or ambiguous option",
            "--leading.jpg");
        // The problem stops at the '=', but the hint has to keep "=1.jpg", which is part of the
        // file's name.
        row("two dashes and an equals sign", {"--mono", "--x=1.jpg"},
            "unrecognized or ambiguous option '--x'", "--x=1.jpg");
        // --ma is the start of real options, so it is taken for a mistyped option and not for a
        // file.
        row("the start of options", {"--mono", "--ma", "a.jpg"},
            "unrecognized or ambiguous option '--ma'", "");
        row("a flag given a value", {"--mono=1", "a.jpg"}, "doesn't allow an argument", "");
        row("a value missing", {"a.jpg", "--mono", "-r"}, "option requires an argument -- 'r'", "");
    }
    void fileNamedLikeAnOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        QFETCH(QString, named);
        const ParsedCommandLine parsed = parse(arguments);
        QCOMPARE(int(parsed.action), int(ParsedCommandLine::Wrong));
        QVERIFY2(parsed.problem.contains(problem), qPrintable(parsed.problem));
        const bool hinted = parsed.problem.contains(QLatin1String("named after --"));
        // Checks both ways: a hint must be there when the row names an argument, and must be
        // missing when it names none.
        QVERIFY2(hinted == !named.isEmpty(), qPrintable(parsed.problem));
        if (hinted) {
            // Both ways of naming the file must be offered in full: for -x.jpg these are '--
            // -x.jpg' and './-x.jpg'.
            QVERIFY2(parsed.problem.contains(QStringLiteral("'-- %1'").arg(named)),
                     qPrintable(parsed.problem));
            QVERIFY2(parsed.problem.contains(QStringLiteral("'./%1'").arg(named)),
                     qPrintable(parsed.problem));
        }
    }

    // --memory takes bytes, or KiB, MiB, GiB or TiB by their letter in either case.
    void memorySize_data()
    {
        QTest::addColumn<QString>("given");
        // 0 can serve as the mark for refusal because --memory=0 is itself refused, so no accepted
        // size is lost.
        QTest::addColumn<qint64>("bytes"); // 0: refused
        QTest::newRow("bytes") << "1000" << qint64(1000);
        QTest::newRow("one byte") << "1" << qint64(1);
        QTest::newRow("K") << "64K" << qint64(64) * 1024;
        QTest::newRow("M") << "512M" << (qint64(512) << 20);
        // The shift is done in qint64 because 4 << 30 is 4294967296, more than a 32-bit int holds.
        QTest::newRow("g, lower case") << "4g" << (qint64(4) << 30);
        QTest::newRow("T") << "2T" << (qint64(2) << 40);
        // 1024 x 2^40 is 2^50, and the limit itself is still accepted; 1025T is the first whole T
        // beyond it.
        QTest::newRow("the most") << "1024T" << (qint64(1) << 50);
        QTest::newRow("above the most") << "1025T" << qint64(0);
        // Twenty digits do not fit in 64 bits, so the number must be refused as it is read and not
        // wrap round to a size that looks valid.
        QTest::newRow("far above") << "99999999999999999999" << qint64(0);
        QTest::newRow("nothing") << "0" << qint64(0);
        QTest::newRow("no number") << "G" << qint64(0);
        QTest::newRow("a fraction") << "1.5G" << qint64(0);
        QTest::newRow("negative") << "-1G" << qint64(0);
        QTest::newRow("an unknown unit") << "3X" << qint64(0);
        QTest::newRow("with B") << "4GB" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void memorySize()
    {
        QFETCH(QString, given);
        QFETCH(qint64, bytes);
        // Joined with '=', so that "-1G" and the empty text reach the option as its value.
        const ParsedCommandLine parsed = parse({"--mono", "--memory=" + given, "a.jpg"});
        if (bytes == 0) {
            QCOMPARE(int(parsed.action), int(ParsedCommandLine::Wrong));
            // The message quotes the text as it was typed, unit included: "not '1025T'", or "not
            // ''" for the empty value.
            QVERIFY2(parsed.problem.contains(QStringLiteral("not '%1'").arg(given)),
                     qPrintable(parsed.problem));
            return;
        }
        QVERIFY2(parsed.action == ParsedCommandLine::Run, qPrintable(parsed.problem));
        QCOMPARE(parsed.options.memory, bytes);
        // The size as a separate argument must come to the same number of bytes as the '=' form.
        QCOMPARE(parse({"--mono", "--memory", given, "a.jpg"}).options.memory, bytes);
    }

    // --help and --version win over everything else on the line, as in GNU programs.
    void helpAndVersion()
    {
        // The line also has a range above 5 and names no picture, either of which would be refused
        // without --help.
        QCOMPARE(int(parse({"--mono", "--help", "--range=9"}).action),
                 int(ParsedCommandLine::ShowHelp));
        QCOMPARE(int(parse({"-V"}).action), int(ParsedCommandLine::ShowVersion));
        QCOMPARE(int(parse({"--vers"}).action), int(ParsedCommandLine::ShowVersion));
    }

    void formatFollowsTheTerminalUnlessGiven()
    {
        // The same line is parsed with two fallbacks, so the result can only come from the second
        // argument; the last case shows that -f overrides it.
        QCOMPARE(int(parse({"--mono", "a"}, ReportFormat::Table).options.format),
                 int(ReportFormat::Table));
        QCOMPARE(int(parse({"--mono", "a"}, ReportFormat::Csv).options.format),
                 int(ReportFormat::Csv));
        QCOMPARE(int(parse({"--mono", "-f", "json", "a"}, ReportFormat::Table).options.format),
                 int(ReportFormat::Json));
    }

    // help2man makes the manual page from --help: the usage line first, options indented, and no
    // line wider than a terminal.
    void helpTextFitsATerminal()
    {
        const QStringList lines = helpText().split(QLatin1Char('\n'));
        QVERIFY(lines.first().startsWith(QLatin1String("Usage: tintwise-report ")));
        // 79 leaves one column free on a terminal 80 wide.
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 79, qPrintable(line));
        QVERIFY(versionText().startsWith(QLatin1String("tintwise-report (Tintwise) ")));
    }
};

// No application object is created, so parsing and the help and version texts have to work without
// one.
QTEST_APPLESS_MAIN(TestReportOptions)
#include "tst_report_options.moc"
