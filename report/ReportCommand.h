// SPDX-License-Identifier: MIT
#pragma once
// tintwise-report from its command line to its exit status.

// Reads the command line, walks the inputs, reports every picture and writes the rows to the
// standard output and the problems and the progress to the standard error. Returns the exit
// status: 0 all well, 1 a picture or file failed, 2 a wrong command line.
int runReportCommand(int argc, char* argv[]);
