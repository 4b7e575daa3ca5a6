// SPDX-License-Identifier: MIT
#pragma once
// The command line of tintwise-report, read the GNU way (getopt_long: long options with = or a
// separate value, unambiguous abbreviations, options anywhere before `--`).
#include "tintwise/marking/MarkRule.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

enum class ReportFormat { Csv, Json, JsonLines, Table };

// A stable share of the inputs: part `index` (1 to `count`) of `count`.
struct Shard {
    int index = 1;
    int count = 1;
};

struct ReportOptions {
    SearchSettings search{1, 0, 1, false}; // the window's settings when it starts: mono, range 0
    ReportFormat format = ReportFormat::Csv;
    bool header = true;      // --no-header: false
    QByteArray marksFolder;  // --marks: empty when no marked pictures are written
    bool exactMarks = false; // --marks-format=png
    QByteArray maskFolder;   // --mask
    QByteArray settingsFile; // --settings: empty when the settings are not written
    QByteArray htmlFile;     // --html: empty when no page is written
    bool overwrite = false;  // --overwrite: outputs may replace files tintwise-report did not write
    int jobs = 0;            // pictures read at once; 0: one per processor
    qint64 memory = 0;       // --memory: bytes the pictures may take at once; 0: the default
    bool hidden = false;     // --hidden: walk hidden folders and take hidden files
    Shard shard;             // --shard
    QByteArray filesFrom;    // --files-from: the list of inputs ("-": the standard input)
    char listSeparator = '\n'; // --null: '\0'
    QByteArrayList inputs;     // FILE|FOLDER arguments, as given, in bytes
};

// What the command line asks for.
struct ParsedCommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Wrong } action = Run;
    ReportOptions options;
    QString problem; // Wrong: what is wrong, one line, without the program's name
};

// Reads argv; touches nothing outside the arguments but getopt's own variables, which it resets
// first. `formatOnTerminal` is the format taken when --format is not given: a table when the
// standard output is a terminal, CSV otherwise.
ParsedCommandLine parseCommandLine(int argc, char* argv[], ReportFormat formatOnTerminal);

QString helpText();
QString versionText();
// The line after a wrong command line, as GNU programs print it.
QString tryHelpText();

inline constexpr const char* kReportProgram = "tintwise-report";
