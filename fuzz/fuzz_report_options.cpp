// SPDX-License-Identifier: MIT
// tintwise-report's command-line parser on any arguments (the input split at NUL bytes): it gives
// a run with a search the report can do, help, the version, or a line that says what is wrong.
#include "report/ReportOptions.h"

#include "fuzz/FuzzChecks.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{kReportProgram};
    arguments.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            arguments.emplace_back();
        else
            arguments.back() += char(data[i]);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const ParsedCommandLine parsed =
        parseCommandLine(int(arguments.size()), argv.data(), ReportFormat::Table);
    const ReportOptions& options = parsed.options;
    switch (parsed.action) {
    case ParsedCommandLine::Run:
        if (options.inputs.isEmpty() && options.filesFrom.isEmpty())
            fuzzing::fail("a run with nothing to read");
        if (options.search.monoMode != 0 && options.search.monoMode != 1)
            fuzzing::fail("a run with no search");
        if (options.search.colourRange < 0 || options.search.colourRange > 5)
            fuzzing::fail("a colour range out of range");
        if (options.search.monoMode == 0
            && (options.search.threshold < 1 || options.search.threshold > 20))
            fuzzing::fail("a threshold out of range");
        if (options.jobs < 0 || options.jobs > 1024)
            fuzzing::fail("a number of jobs out of range");
        break;
    case ParsedCommandLine::Wrong:
        // The problem quotes what was given as it was given, line breaks included.
        if (parsed.problem.isEmpty())
            fuzzing::fail("a wrong command line without a problem");
        break;
    case ParsedCommandLine::ShowHelp:
    case ParsedCommandLine::ShowVersion:
        break;
    }
    return 0;
}
