// The command line, read before the application connects to a display: help, the version
// and a mistyped option need none, and the toolkit would abort without one.
#pragma once

#include <optional>
#include <string>

struct CommandLine {
    bool userData = false;         // --user-data: the records in the user's data folder
    std::optional<int> exitCode;   // set when the run ends here, its text already printed
    std::string out, err;          // what to print on standard output and error
};

// Our own options and the toolkit's standard ones (-platform, -style, -reverse …), which
// the application object takes off the line itself later. Prints nothing.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Prints what ParseCommandLine said; returns its exit code, if the run ends here.
std::optional<int> ReadCommandLine(int argc, char** argv, bool& userData);
