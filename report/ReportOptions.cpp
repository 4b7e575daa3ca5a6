// SPDX-License-Identifier: MIT
#include "report/ReportOptions.h"

#include "ProjectVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <getopt.h>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(ReportOptions)
};

enum LongOnly { MarksOption = 256, MaskOption };

const option kOptions[] = {
    {"mono", no_argument, nullptr, 'm'},
    {"range", required_argument, nullptr, 'r'},
    {"low-saturation", no_argument, nullptr, 'l'},
    {"threshold", required_argument, nullptr, 't'},
    {"check-zero", no_argument, nullptr, 'z'},
    {"format", required_argument, nullptr, 'f'},
    {"marks", required_argument, nullptr, MarksOption},
    {"mask", required_argument, nullptr, MaskOption},
    {"jobs", required_argument, nullptr, 'j'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
const char kShortOptions[] = ":mr:lt:zf:j:hV";

// The whole argument as a number in [low, high], or false.
bool numberIn(const char* text, int low, int high, int& value)
{
    bool ok = false;
    const int number = QString::fromLocal8Bit(text).toInt(&ok, 10);
    if (!ok || number < low || number > high)
        return false;
    value = number;
    return true;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char* argv[], ReportFormat formatOnTerminal)
{
    ParsedCommandLine parsed;
    ReportOptions& options = parsed.options;
    auto wrong = [&parsed](const QString& problem) {
        parsed.action = ParsedCommandLine::Wrong;
        parsed.problem = problem;
        return parsed;
    };

    bool mono = false, lowSaturation = false, rangeGiven = false, thresholdGiven = false;
    bool formatGiven = false;
    opterr = 0;
    optind =
        0; // 0 rather than 1: getopt_long starts afresh, as a second parse in one process needs
    for (;;) {
        int index = -1;
        const int code = getopt_long(argc, argv, kShortOptions, kOptions, &index);
        if (code == -1)
            break;
        const char* current = argv[optind - 1];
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
            else if (format == QLatin1String("table"))
                options.format = ReportFormat::Table;
            else
                return wrong(
                    Text::tr("the format must be csv, json or table, not '%1'").arg(format));
            formatGiven = true;
            break;
        }
        case MarksOption:
            options.marksFolder = QFile::decodeName(optarg);
            break;
        case MaskOption:
            options.maskFolder = QFile::decodeName(optarg);
            break;
        case 'j':
            if (!numberIn(optarg, 1, 1024, options.jobs))
                return wrong(
                    Text::tr("the number of jobs must be a whole number from 1 to 1024, not '%1'")
                        .arg(QString::fromLocal8Bit(optarg)));
            break;
        case 'h':
            parsed.action = ParsedCommandLine::ShowHelp;
            return parsed;
        case 'V':
            parsed.action = ParsedCommandLine::ShowVersion;
            return parsed;
        case ':': {
            const QString given = QString::fromLocal8Bit(current);
            if (given.startsWith(QLatin1String("--")))
                return wrong(Text::tr("option '%1' requires an argument")
                                 .arg(given.section(QLatin1Char('='), 0, 0)));
            return wrong(
                Text::tr("option requires an argument -- '%1'").arg(QLatin1Char(char(optopt))));
        }
        default: {
            const QString given = QString::fromLocal8Bit(current);
            if (!given.startsWith(QLatin1String("--")))
                return wrong(Text::tr("invalid option -- '%1'").arg(QLatin1Char(char(optopt))));
            const QString name = given.section(QLatin1Char('='), 0, 0);
            if (optopt != 0) // a known long option given a value it does not take
                return wrong(Text::tr("option '%1' doesn't allow an argument").arg(name));
            return wrong(Text::tr("unrecognized or ambiguous option '%1'").arg(name));
        }
        }
    }

    if (mono == lowSaturation)
        return wrong(mono ? Text::tr("--mono and --low-saturation cannot be used together")
                          : Text::tr("choose a search: --mono or --low-saturation"));
    if (mono && (thresholdGiven || options.search.checkZero))
        return wrong(
            Text::tr("--threshold and --check-zero belong to --low-saturation, not to --mono"));
    if (lowSaturation && rangeGiven)
        return wrong(Text::tr("--range belongs to --mono, not to --low-saturation"));
    if (lowSaturation && !thresholdGiven)
        return wrong(Text::tr("--low-saturation needs --threshold, from 1 to 20 percent"));
    options.search.monoMode = mono ? 1 : 0;
    if (!formatGiven)
        options.format = formatOnTerminal;
    if (!options.marksFolder.isNull() && options.marksFolder.isEmpty())
        return wrong(Text::tr("--marks needs the name of a folder"));
    if (!options.maskFolder.isNull() && options.maskFolder.isEmpty())
        return wrong(Text::tr("--mask needs the name of a folder"));

    for (int i = optind; i < argc; ++i)
        options.inputs << QFile::decodeName(argv[i]);
    if (options.inputs.isEmpty())
        return wrong(Text::tr("no picture or folder was named"));
    return parsed;
}

// In paragraphs, so that a change to one leaves the translations of the others as they are.
QString helpText()
{
    return Text::tr(
               "Usage: tintwise-report [OPTION]... FILE|FOLDER...\n"
               "Classify the pixels of JPG and BMP pictures by Tintwise's rules and print, for\n"
               "each picture, its size and how many of its pixels each mark covers.\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Files named on the command line are read whatever their names. Folders are\n"
               "searched recursively for files named *.jpg, *.jpeg and *.bmp, in any case;\n"
               "folders reached through symbolic links are not entered. Pictures are read as\n"
               "Tintwise opens them: JPEG, BMP and PNG by their content, turned upright by\n"
               "their Exif orientation, at most 65535 pixels a side and 268 megapixels.\n")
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
               "  -f, --format=FORMAT   csv, json or table; a table when the output is a\n"
               "                          terminal, CSV otherwise\n"
               "      --marks=FOLDER    write each picture with its marks drawn over it, as\n"
               "                          Tintwise shows them, to FOLDER/NAME.png\n"
               "      --mask=FOLDER     write each picture's mask to FOLDER/NAME.png: 1 bit,\n"
               "                          white where marked, when the search marks in one\n"
               "                          colour; otherwise 8 bits, 255 where red, 128 where\n"
               "                          yellow or cyan, 0 elsewhere\n"
               "  -j, --jobs=N          read N pictures at a time (default: one per processor)\n"
               "  -h, --help            display this help and exit\n"
               "  -V, --version         output version information and exit\n")
           + QLatin1Char('\n')
           + Text::tr(
               "NAME is the picture's path below the FOLDER argument it was found in, or its\n"
               "file name when it was named itself, with .png added: with --marks=out,\n"
               "photos/2024/a.jpg is written to out/2024/a.jpg.png when the argument was\n"
               "photos, and to out/a.jpg.png when it was photos/2024/a.jpg. Two pictures that\n"
               "would be written under one name stop the run before it starts.\n")
           + QLatin1Char('\n')
           + Text::tr(
               "Each row holds the picture's path, width and height, the number and the\n"
               "percentage of its pixels in each of the search's two marks (red and yellow, or\n"
               "red and cyan), and whether the picture is damaged. A damaged picture is\n"
               "classified as Tintwise shows it, with the part that could not be read in gray.\n"
               "Pictures that cannot be read get one line on the standard error and no row;\n"
               "the others are still read. On a terminal the standard error shows the\n"
               "progress: pictures done, pictures a second and the time left.\n")
           + QLatin1Char('\n')
           + Text::tr("Exit status:\n"
                      " 0  if every picture was classified (and its marks and mask written),\n"
                      " 1  if a picture could not be read or a file could not be written,\n"
                      " 2  if the command line is wrong.\n");
}

// The first line stays as it is in every language: help2man and scripts read the program's name
// and version from it.
QString versionText()
{
    return QStringLiteral("%1 (Tintwise) %2\n")
               .arg(QLatin1String(kReportProgram), QLatin1String(ProjectVersion::Text))
           + Text::tr("Copyright (C) 2026 The Tintwise and cindral developers.\n"
                      "License MIT: the LICENSE file that comes with the program.\n"
                      "This is free software: you are free to change and redistribute it.\n"
                      "There is NO WARRANTY, to the extent permitted by law.\n");
}

QString tryHelpText()
{
    return Text::tr("Try '%1 --help' for more information.").arg(QLatin1String(kReportProgram));
}
