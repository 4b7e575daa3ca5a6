// SPDX-License-Identifier: MIT
#pragma once
// The command line of tintwise-report, read the GNU way (getopt_long: long options with = or a
// separate value, unambiguous abbreviations, options anywhere before `--`).
#include "tintwise/MarkRule.h"

#include <QString>
#include <QStringList>

enum class ReportFormat { Csv, Json, Table };

struct ReportOptions {
    SearchSettings search{1, 0, 1, false}; // the window's settings when it starts: mono, range 0
    ReportFormat format = ReportFormat::Csv;
    QString marksFolder; // --marks: empty when no marked pictures are written
    QString maskFolder;  // --mask
    int jobs = 0;        // pictures read at once; 0: one per processor
    QStringList inputs;  // FILE|FOLDER arguments, as given
};

// What the command line asks for.
struct ParsedCommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Wrong } action = Run;
    ReportOptions options;
    QString problem; // Wrong: what is wrong, one line, without the program's name
};

// Reads argv. `formatOnTerminal` is the format taken when --format is not given: a table when the
// standard output is a terminal, CSV otherwise.
ParsedCommandLine parseCommandLine(int argc, char* argv[], ReportFormat formatOnTerminal);

QString helpText();
QString versionText();
// The line after a wrong command line, as GNU programs print it.
QString tryHelpText();

inline constexpr const char* kReportProgram = "tintwise-report";
