// SPDX-License-Identifier: MIT
#include "report/ReportOptions.h"

#include "ProjectVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <getopt.h>

#include <algorithm>
#include <cctype>

namespace {

// Turns the program's arguments into a ParsedCommandLine and holds the help and version texts. A
// loop over getopt_long takes the options one by one; small parsers check the numbers and write a
// value only once it is valid. Rules that tie options to each other wait until the loop has ended,
// because options may come in any order, and then the remaining arguments become the inputs. The
// first problem found ends the parse with its message, and a request for help or the version ends
// it too. The option table also decides, through namesNoOption, which hint goes with an unknown
// option.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ReportOptions)
};

// Options without a letter get codes from 256 up, above every character, so that one switch can
// tell them from the short options and from the ':' and '?' that getopt_long returns for problems.
enum LongOnly {
    MarksOption = 256,
    MaskOption,
    SettingsOption,
    HiddenOption,
    NoHeaderOption,
    ShardOption,
    FilesFromOption,
    MarksFormatOption,
    HtmlOption,
    MemoryOption,
    OverwriteOption,
};

// With a null flag pointer, getopt_long returns the last field, which for an option with a letter
// must match kShortOptions. No code here may be 0, because the parse reads an optopt of 0 as an
// unknown long option; --null has the character '0'. Long names can be shortened while they stay
// unique: --thr means --threshold, but --ma fits --marks, --marks-format and --mask and is
// refused. A new name can therefore make a working abbreviation ambiguous. The entry of nulls ends
// the table.
const option kOptions[] = {
    {"mono", no_argument, nullptr, 'm'},
    {"range", required_argument, nullptr, 'r'},
    {"low-saturation", no_argument, nullptr, 'l'},
    {"threshold", required_argument, nullptr, 't'},
    {"check-zero", no_argument, nullptr, 'z'},
    {"format", required_argument, nullptr, 'f'},
    {"marks", required_argument, nullptr, MarksOption},
    {"marks-format", required_argument, nullptr, MarksFormatOption},
    {"mask", required_argument, nullptr, MaskOption},
    {"settings", required_argument, nullptr, SettingsOption},
    {"html", required_argument, nullptr, HtmlOption},
    {"overwrite", no_argument, nullptr, OverwriteOption},
    {"no-header", no_argument, nullptr, NoHeaderOption},
    {"jobs", required_argument, nullptr, 'j'},
    {"memory", required_argument, nullptr, MemoryOption},
    {"hidden", no_argument, nullptr, HiddenOption},
    {"files-from", required_argument, nullptr, FilesFromOption},
    {"null", no_argument, nullptr, '0'},
    {"shard", required_argument, nullptr, ShardOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// The leading colon makes getopt_long return ':' for a missing value, apart from the '?' of an
// unknown option. A colon after a letter means that it takes a value, as r, t, f and j do.
const char kShortOptions[] = ":mr:lt:zf:j:0hV";

// The whole argument as a number in [low, high], or false.
bool numberIn(const char* text, int low, int high, int& value)
{
    // toInt fails on an empty text, on trailing letters as in "3x" and on a number too large for
    // an int, so the range is compared with the number really given.
    bool ok = false;
    const int number = QString::fromLocal8Bit(text).toInt(&ok, 10);
    if (!ok || number < low || number > high)
        return false;
    // Written last, so that a refused argument leaves the caller's value as it was.
    value = number;
    return true;
}

// K/N with 1 <= K <= N <= 1000000, or false.
bool shardOf(const char* text, Shard& shard)
{
    const QString given = QString::fromLocal8Bit(text);
    // Split at the first slash: "2/5" gives 2 and 5. With "1/2/3" the second part is "2/3", which
    // toInt refuses, as it does the empty part of "/5" or "3/".
    const qsizetype slash = given.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    bool indexOk = false, countOk = false;
    const int index = given.left(slash).toInt(&indexOk, 10);
    const int count = given.mid(slash + 1).toInt(&countOk, 10);
    if (!indexOk || !countOk || count < 1 || count > 1000000 || index < 1 || index > count)
        return false;
    // The index stays counted from 1, as typed. 1/1 is accepted and leaves nothing out, since
    // runReportCommand takes a share only when the count is above 1.
    shard = {index, count};
    return true;
}

// A number of bytes, at least 1, as digits with K, M, G or T (either case) for that many KiB,
// MiB, GiB or TiB, or without a suffix for bytes; at most 1 PiB.
bool memorySizeOf(const char* text, qint64& bytes)
{
    QByteArray given(text);
    int shift = 0;
    if (!given.isEmpty()) {
        // The place in "KMGT" gives the power of 1024: K is 0 and shifts by 10 bits, T is 3 and
        // shifts by 40. The cast to uchar is needed because toupper is undefined for negative
        // values, which a byte above 127 can be in a plain char. back() needs the check above that
        // the text is not empty.
        const qsizetype unit = QByteArray("KMGT").indexOf(char(std::toupper(uchar(given.back()))));
        if (unit >= 0) {
            shift = 10 * int(unit + 1);
            given.chop(1);
        }
    }
    // A suffix alone, such as "K", is empty by now. Sixteen digits are enough for the limit,
    // 1125899906842624, and too few to overflow a qint64. The test for digits refuses signs and
    // spaces, which toLongLong would accept, and unknown suffixes such as the Q of "5Q".
    if (given.isEmpty() || given.size() > 16
        || !std::all_of(given.begin(), given.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const qint64 number = given.toLongLong();
    constexpr qint64 kMost = qint64(1) << 50;
    // The limit is shifted down rather than the number up, so nothing can overflow before it is
    // refused. For T the limit is 2^50 >> 40 = 1024: "1024T" passes and "1025T" does not. Zero is
    // refused because runReportCommand takes a memory of 0 as not given.
    if (number < 1 || number > (kMost >> shift))
        return false;
    // For "4G" this is 4 << 30, or 4294967296 bytes.
    bytes = number << shift;
    return true;
}

// Whether `name` (a long option as given, "--" and all, without "=value") is no option nor the
// start of one: a file name rather than a mistyped option.
bool namesNoOption(const QByteArray& name)
{
    // Drops the two dashes without looking at them, so the caller must have made sure that they
    // are there.
    const QByteArray bare = name.mid(2);
    // "--ma" gives "ma", which starts "marks", so the answer is false; nothing in the table starts
    // with "holiday.jpg", so "--holiday.jpg" gives true. The test of the name skips the closing
    // entry of nulls.
    for (const option& known : kOptions)
        if (known.name && QByteArray(known.name).startsWith(bare))
            return false;
    return true;
}

} // namespace

// Works through getopt's global variables, so two threads must not parse at once, and getopt_long
// may reorder argv, moving file names behind the options. A result marked Wrong can hold options
// taken before the problem. The return at the end does not set the action, which therefore has to
// start out as the one that runs the report.
ParsedCommandLine parseCommandLine(int argc, char* argv[], ReportFormat formatOnTerminal)
{
    ParsedCommandLine parsed;
    ReportOptions& options = parsed.options;
    // Marks the result and returns a copy of it, so that a check can refuse the command line in
    // one return statement.
    auto wrong = [&parsed](const QString& problem) {
        parsed.action = ParsedCommandLine::Wrong;
        parsed.problem = problem;
        return parsed;
    };

    // The values alone cannot show whether an option was given: --range=0 leaves the same range as
    // no --range at all. The checks after the loop need to know, to refuse an option that belongs
    // to the other search.
    bool mono = false, lowSaturation = false, rangeGiven = false, thresholdGiven = false;
    // An empty folder name means no such output, so without marksGiven and maskGiven an empty
    // --marks= would be ignored silently. formatGiven keeps the default format from replacing a
    // chosen one.
    bool formatGiven = false, marksGiven = false, maskGiven = false;
    // Keeps getopt from printing messages of its own; the problems are worded below and returned
    // to the caller.
    opterr = 0;
    optind =
        0; // 0 rather than 1: getopt_long starts afresh, as a second parse in one process needs
    // The argument getopt is in the middle of, when it stopped inside a group of short options
    // ("-mr3"): it leaves optind at that argument until it takes the group's last letter.
    int groupAt = -1;
    for (;;) {
        // optind is still 0 before the first call, but argument 0 is the program's name, so the
        // search for the option's argument starts at 1.
        const int before = std::max(optind, 1);
        int index = -1;
        const int code = getopt_long(argc, argv, kShortOptions, kOptions, &index);
        if (code == -1)
            break;
        // The argument this option came from: the group getopt is in, or else the first argument
        // from where it stood that looks like an option (it steps over the names of files, and
        // moves only arguments before that one).
        int at = groupAt;
        // With "a.jpg -mr3" the search starts at 1, steps over a.jpg and stops at 2. A lone "-" is
        // stepped over too, since getopt counts it as a file name.
        if (at < 0) {
            at = before;
            while (at < argc && (argv[at][0] != '-' || argv[at][1] == '\0'))
                ++at;
        }
        // In that example optind is still 2 after the m, so groupAt becomes 2 and the r is traced
        // to the same argument. Taking r with its value 3 moves optind to 3, which ends the group.
        // A long option is not a group, hence the test of the second character.
        const bool inGroup = at < argc && argv[at][1] != '-' && optind == at;
        groupAt = inGroup ? at : -1;
        // Used for the error messages, which quote the argument as typed. The bound keeps the
        // index inside argv when the search ran to its end.
        const char* current = argv[std::min(at, argc - 1)];
        switch (code) {
        case 'm':
            mono = true;
            break;
        case 'l':
            lowSaturation = true;
            break;
        case 'z':
            options.search.checkZero = true;
            break;
        case 'r':
            // The value is written straight into the options. When the option is repeated, the
            // last valid value counts, as with the others that take one.
            if (!numberIn(optarg, 0, 5, options.search.colourRange))
                return wrong(
                    Text::tr("the colour range must be a whole number from 0 to 5, not '%1'")
                        .arg(QString::fromLocal8Bit(optarg)));
            rangeGiven = true;
            break;
        case 't':
            if (!numberIn(optarg, 1, 20, options.search.threshold))
                return wrong(
                    Text::tr(
                        "the threshold must be a whole number of percent from 1 to 20, not '%1'")
                        .arg(QString::fromLocal8Bit(optarg)));
            thresholdGiven = true;
            break;
        case 'f': {
            const QString format = QString::fromLocal8Bit(optarg);
            if (format == QLatin1String("csv"))
                options.format = ReportFormat::Csv;
            else if (format == QLatin1String("json"))
                options.format = ReportFormat::Json;
            else if (format == QLatin1String("jsonl"))
                options.format = ReportFormat::JsonLines;
            else if (format == QLatin1String("table"))
                options.format = ReportFormat::Table;
            else
                return wrong(
                    Text::tr("the format must be csv, json, jsonl or table, not '%1'").arg(format));
            formatGiven = true;
            break;
        }
        case MarksOption:
            // File and folder names are kept as the bytes given, without a detour through QString,
            // so that a name that is not valid text still reaches the same file. An empty name is
            // refused after the loop.
            options.marksFolder = QByteArray(optarg);
            marksGiven = true;
            break;
        case MaskOption:
            options.maskFolder = QByteArray(optarg);
            maskGiven = true;
            break;
        case MarksFormatOption: {
            const QByteArray format(optarg);
            if (format != "jpeg" && format != "png")
                return wrong(Text::tr("the format of the marks must be jpeg or png, not '%1'")
                                 .arg(QString::fromLocal8Bit(optarg)));
            // Set either way, so a later jpeg undoes an earlier png. Without --marks the choice is
            // accepted and has no effect.
            options.exactMarks = format == "png";
            break;
        }
        case SettingsOption:
            options.settingsFile = QByteArray(optarg);
            // An empty name stands for no settings file in the rest of the program, so it has to
            // be refused here or the request would be lost without a word.
            if (options.settingsFile.isEmpty())
                return wrong(Text::tr("--settings needs the name of a file"));
            break;
        case HtmlOption:
            options.htmlFile = QByteArray(optarg);
            if (options.htmlFile.isEmpty())
                return wrong(Text::tr("--html needs the name of a file"));
            break;
        case OverwriteOption:
            options.overwrite = true;
            break;
        case NoHeaderOption:
            options.header = false;
            break;
        case HiddenOption:
            options.hidden = true;
            break;
        case FilesFromOption:
            // "-" passes as a name here; an empty name would look like no list at all.
            options.filesFrom = QByteArray(optarg);
            if (options.filesFrom.isEmpty())
                return wrong(Text::tr("--files-from needs the name of a file, or - for the "
                                      "standard input"));
            break;
        case '0':
            // The NUL separator also records that --null was given, which the check after the loop
            // uses. --null may therefore come before --files-from.
            options.listSeparator = '\0';
            break;
        case ShardOption:
            if (!shardOf(optarg, options.shard))
                return wrong(Text::tr("the shard must be K/N, a whole number K from 1 to N and "
                                      "N from 1 to 1000000, not '%1'")
                                 .arg(QString::fromLocal8Bit(optarg)));
            break;
        case MemoryOption:
            if (!memorySizeOf(optarg, options.memory))
                return wrong(
                    Text::tr("the memory must be a number of bytes, or of KiB, MiB, GiB or "
                             "TiB with K, M, G or T (512M, 4G), from 1 byte to 1024T, "
                             "not '%1'")
                        .arg(QString::fromLocal8Bit(optarg)));
            break;
        case 'j':
            // 0 is refused because runReportCommand reads it as not given and takes the number of
            // processors instead.
            if (!numberIn(optarg, 1, 1024, options.jobs))
                return wrong(
                    Text::tr("the number of jobs must be a whole number from 1 to 1024, not '%1'")
                        .arg(QString::fromLocal8Bit(optarg)));
            break;
        case 'h':
            // Returns before the checks below, so --help needs no search and no picture. A wrong
            // option before it has already ended the parse; one after it is not looked at.
            parsed.action = ParsedCommandLine::ShowHelp;
            return parsed;
        case 'V':
            parsed.action = ParsedCommandLine::ShowVersion;
            return parsed;
        // A long option is quoted from the argument as typed, abbreviated or not. For a short one
        // the letter comes from optopt, because the argument may be a group: "-mr" at the end of
        // the line complains about r.
        case ':': {
            const QString given = QString::fromLocal8Bit(current);
            if (given.startsWith(QLatin1String("--")))
                return wrong(Text::tr("option '%1' requires an argument")
                                 .arg(given.section(QLatin1Char('='), 0, 0)));
            return wrong(
                Text::tr("option requires an argument -- '%1'").arg(QLatin1Char(char(optopt))));
        }
        // getopt_long gives one code, '?', for an unknown letter, an unknown or ambiguous long
        // option and a value that is not taken. The dashes tell the first from the others, and
        // optopt tells the last: it holds the option's code there and 0 otherwise.
        default: {
            const QString given = QString::fromLocal8Bit(current);
            // What to do with a file whose name starts with '-', after a problem with it.
            const auto fileHint = [&](const QString& problem) {
                // Both texts go in through one arg call, so that a percent sign and digit in the
                // file name are not taken for another place to fill.
                return Text::tr("%1; a file whose name starts with '-' is named after --, as in "
                                "'-- %2', or as './%2'")
                    .arg(problem, given);
            };
            if (!given.startsWith(QLatin1String("--")))
                return wrong(
                    fileHint(Text::tr("invalid option -- '%1'").arg(QLatin1Char(char(optopt)))));
            // Cuts off the value, so that "--mono=3" is reported as "--mono".
            const QString name = given.section(QLatin1Char('='), 0, 0);
            if (optopt != 0) // a known long option given a value it does not take
                return wrong(Text::tr("option '%1' doesn't allow an argument").arg(name));
            const QString problem = Text::tr("unrecognized or ambiguous option '%1'").arg(name);
            // An abbreviation of several options, such as "--ma", gets the plain message; a name
            // that starts no option also gets the advice about file names.
            return wrong(namesNoOption(QFile::encodeName(name)) ? fileHint(problem) : problem);
        }
        }
    }

    // Equal means both or neither, and mono then tells which. Past this point exactly one search
    // is chosen, so the checks below can test a single flag.
    if (mono == lowSaturation)
        return wrong(mono ? Text::tr("--mono and --low-saturation cannot be used together")
                          : Text::tr("choose a search: --mono or --low-saturation"));
    // checkZero needs no separate flag: the loop only ever turns it on.
    if (mono && (thresholdGiven || options.search.checkZero))
        return wrong(
            Text::tr("--threshold and --check-zero belong to --low-saturation, not to --mono"));
    if (lowSaturation && rangeGiven)
        return wrong(Text::tr("--range belongs to --mono, not to --low-saturation"));
    // The threshold has to be given, unlike the colour range, which may be left out.
    if (lowSaturation && !thresholdGiven)
        return wrong(Text::tr("--low-saturation needs --threshold, from 1 to 20 percent"));
    options.search.monoMode = mono ? 1 : 0;
    // The caller chooses this default: runReportCommand passes the table when the standard output
    // is a terminal and CSV otherwise.
    if (!formatGiven)
        options.format = formatOnTerminal;
    // Checked on the final value, so an empty --marks= followed by --marks=out is accepted. An
    // empty --settings= or --html= is refused at once instead.
    if (marksGiven && options.marksFolder.isEmpty())
        return wrong(Text::tr("--marks needs the name of a folder"));
    if (maskGiven && options.maskFolder.isEmpty())
        return wrong(Text::tr("--mask needs the name of a folder"));
    if (options.listSeparator == '\0' && options.filesFrom.isEmpty())
        return wrong(Text::tr("--null belongs to --files-from"));

    // When the loop ends, getopt_long has gathered the file names behind the options, with optind
    // at the first. What follows "--" is here too, so a name such as "-x.jpg" is taken as it
    // stands.
    for (int i = optind; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // Refused even after "--"; "./-" passes because the whole argument is compared.
        if (argument == "-")
            return wrong(Text::tr("'-' names no picture: give --files-from=- to read the names "
                                  "of the pictures from the standard input, or ./- for a file "
                                  "named -"));
        options.inputs << argument;
    }
    // A list is enough by itself. Whether it names anything is not known yet, since it is read
    // after the parse.
    if (options.inputs.isEmpty() && options.filesFrom.isEmpty())
        return wrong(Text::tr("no picture or folder was named"));
    return parsed;
}

// In paragraphs, so that a change to one leaves the translations of the others as they are.
QString helpText()
{
    // The ranges, defaults and option names in this text are typed by hand, so a change to the
    // table or to a limit in parseCommandLine has to be made here as well. The blank lines between
    // paragraphs stay outside tr, so that translations need not carry them. The paragraph on
    // --memory follows without one because it continues the output options.
    return Text::tr(
               "Usage: tintwise-report [OPTION]... FILE|FOLDER...\n"
               "  or:  tintwise-report [OPTION]... --files-from=LIST [FILE|FOLDER]...\n"
               "Classify the pixels of JPEG, PNG and BMP pictures by Tintwise's rules and\n"
               "print, for each picture, its size and how many of its pixels each mark covers.\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Files named on the command line or in the list are read whatever their names,\n"
               "byte for byte. Folders are searched recursively for files named *.jpg, *.jpeg,\n"
               "*.png and *.bmp, in any case; folders reached through symbolic links are not\n"
               "entered, and hidden folders and files (named .*) are left out unless --hidden\n"
               "is given. Pictures are read as Tintwise opens them: JPEG, BMP and PNG by their\n"
               "content, turned upright by their Exif orientation, at most 65535 pixels a side\n"
               "and 268 megapixels. A picture of more than 8 bits a channel (a 16-bit PNG, a\n"
               "BMP with wider bit fields) is classified on its 8-bit reduction, each sample\n"
               "taken to the nearest 8-bit level, and its row says so.\n")
           + QLatin1Char('\n')
           + Text::tr(
               "The search, one of:\n"
               "  -m, --mono            mark in red the pixels whose red, green and blue are\n"
               "                          equal, and in yellow those whose channels differ by\n"
               "                          no more than the colour range\n"
               "  -r, --range=N         colour range of the mono search, 0 to 5 (default 0)\n"
               "  -l, --low-saturation  mark in cyan the pixels of saturation 1% up to the\n"
               "                          threshold\n"
               "  -t, --threshold=N     threshold of the low-saturation search, 1 to 20\n"
               "                          percent\n"
               "  -z, --check-zero      also mark the pixels of saturation 0, in red\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Output:\n"
               "  -f, --format=FORMAT   csv, json, jsonl (one object a line) or table; a table\n"
               "                          when the output is a terminal, CSV otherwise\n"
               "      --no-header       leave out the header line of csv and table\n"
               "      --settings=FILE   write the search's settings and the program's version\n"
               "                          to FILE, as one JSON object\n"
               "      --marks=FOLDER    write each picture with its marks drawn over it, as\n"
               "                          Tintwise shows them, to FOLDER/NAME.jpg: a JPEG of\n"
               "                          quality 90 without chroma subsampling, where a\n"
               "                          single marked pixel keeps its colour\n"
               "      --marks-format=FORMAT  jpeg (the default) or png: the exact picture,\n"
               "                          to FOLDER/NAME.png, about five times larger and\n"
               "                          ten times slower to write\n"
               "      --mask=FOLDER     write each picture's mask to FOLDER/NAME.png: 1 bit,\n"
               "                          white where marked, when the search marks in one\n"
               "                          colour; otherwise 8 bits, 255 where red, 128 where\n"
               "                          yellow or cyan, 0 elsewhere\n"
               "      --html=FILE       write one page to FILE for looking at the pictures in\n"
               "                          a browser: each picture 256 pixels on its longer\n"
               "                          side with its marks over it, its name, size and\n"
               "                          figures, sortable by any column, and the files that\n"
               "                          were not read; it needs no other file\n"
               "      --overwrite       let the outputs replace files that tintwise-report did\n"
               "                          not write (never a picture the run reads)\n"
               "  -j, --jobs=N          read N pictures at a time (default: one per processor)\n")
           + Text::tr(
               "      --memory=SIZE     let the pictures being read take at most SIZE of memory\n"
               "                          at once, in bytes or with K, M, G or T for KiB, MiB,\n"
               "                          GiB or TiB (512M, 4G); a picture waits until there is\n"
               "                          room for it, and one that needs more than SIZE is not\n"
               "                          read. By default half of the memory available when\n"
               "                          the run starts, and never less than the largest\n"
               "                          picture needs\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Inputs:\n"
               "      --files-from=LIST read the names of pictures and folders from the file\n"
               "                          LIST, one a line; - reads them from the standard\n"
               "                          input\n"
               "  -0, --null            names in LIST end with a NUL byte, not a line feed\n"
               "      --hidden          also search hidden folders and take hidden files\n"
               "      --shard=K/N       report only the K-th of N shares of the pictures; a\n"
               "                          picture's share follows from its path alone, so N\n"
               "                          runs with K from 1 to N report each picture once\n")
           + QLatin1Char('\n')
           + Text::tr("  -h, --help            display this help and exit\n"
                      "  -V, --version         output version information and exit\n")
           + QLatin1Char('\n')
           + Text::tr(
               "NAME is the picture's path below the FOLDER argument it was found in, or its\n"
               "file name when it was named itself, with .jpg or .png added: with --marks=out,\n"
               "photos/2024/a.jpg is written to out/2024/a.jpg.jpg when the argument was\n"
               "photos, and to out/a.jpg.jpg when it was photos/2024/a.jpg. Two pictures that\n"
               "would be written under one name stop the run before it starts.\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Outputs never take the place of what a run reads. The output folders, the page\n"
               "and the settings file are not searched for pictures, nor are the files that a\n"
               "run of tintwise-report recorded as its outputs; a run that would write an\n"
               "output over a picture it reads stops before it starts. An output folder belongs\n"
               "to one run at a time, and its record FOLDER/.tintwise-report.json names the\n"
               "settings it was made with and the files the runs wrote there. A run into a\n"
               "folder that another run is writing, or that holds the files of a run with other\n"
               "settings or of another share, stops before it starts. A run that has been\n"
               "through its pictures removes the files of earlier runs it did not write again,\n"
               "so that the folder holds its outputs and nothing else of tintwise-report's. A\n"
               "file that tintwise-report did not write is never removed, and replaced only\n"
               "with --overwrite; so is a page or settings file that is not empty.\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Each row holds the picture's path, width and height, the number and the\n"
               "percentage of its pixels in each of the search's two marks (red and yellow, or\n"
               "red and cyan), whether it was reduced to 8 bits a channel, and whether it is\n"
               "damaged. A damaged picture is classified as Tintwise shows it, with the part\n"
               "that could not be read in gray. A CSV path holds the name's bytes exactly; in\n"
               "JSON a name that is not valid UTF-8 also has \"path_bytes\", its bytes in base64.\n"
               "Pictures that cannot be read get one line on the standard error and no row;\n"
               "the others are still read. Names there and in a table are shown with control\n"
               "characters, backslashes and bytes that are not valid text escaped (\\n, \\\\,\n"
               "\\xHH). On a terminal the standard error shows the progress: pictures done,\n"
               "pictures a second and the time left.\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Each file is written whole or not at all: to a part file beside it, which\n"
               "takes its place when it is done. A symbolic link is followed to the file it\n"
               "names, which is replaced while the link stays; a device, a named pipe, a\n"
               "terminal and the program's own descriptors (/dev/stdout, /dev/fd/N) are\n"
               "written in place. SIGINT, SIGTERM, SIGHUP and SIGPIPE (a reader that has\n"
               "gone) remove the run's part files before they end it; the next run removes\n"
               "those a run killed outright left, once their writer is gone.\n")
           + QLatin1Char('\n')
           + Text::tr("Exit status:\n"
                      " 0  if every picture was classified (and its marks and mask written),\n"
                      " 1  if a picture could not be read, a file could not be written or the\n"
                      "    output failed (a full disk or a closed pipe), which stops the run,\n"
                      " 2  if the command line is wrong, or the outputs would take the place\n"
                      "    of a picture it reads, of a file tintwise-report did not write or of\n"
                      "    another run's outputs.\n"
                      "A run stopped by a signal ends as killed by it (128 plus the signal's\n"
                      "number to a shell); with SIGPIPE not ignored, so does a closed pipe.\n");
}

// The first line stays as it is in every language: help2man and scripts read the program's name
// and version from it.
QString versionText()
{
    // The first line is built outside tr, which keeps it out of the translators' reach; the lines
    // below it are translated.
    return QStringLiteral("%1 (Tintwise) %2\n")
               .arg(QLatin1String(kReportProgram), QLatin1String(ProjectVersion::Text))
           + Text::tr("Copyright (C) 2026 The Tintwise and cindral developers.\n"
                      "License MIT: the LICENSE file that comes with the program.\n"
                      "This is free software: you are free to change and redistribute it.\n"
                      "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Has no line feed at its end: wrongCommandLine puts it under the problem and ends the line
// itself.
QString tryHelpText()
{
    return Text::tr("Try '%1 --help' for more information.").arg(QLatin1String(kReportProgram));
}
