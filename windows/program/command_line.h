// The command line, read before the application connects to a display: help, the version
// and a mistyped option need none, and the toolkit would abort without one.
#pragma once

#include <optional>
#include <string>

class QTranslator;

struct CommandLine {
    bool userData = false;         // --user-data: the records in the user's data folder
    std::optional<int> exitCode;   // set when the run ends here, its text already printed
    std::string out, err;          // what to print on standard output and error
};

// Our own options and the toolkit's standard ones (-platform, -style, -reverse …), which
// the application object takes off the line itself later. Prints nothing. The help and the
// errors are in the language of `translator`, as written (English) without one.
CommandLine ParseCommandLine(int argc, const char* const* argv, const QTranslator* translator = nullptr);

// Prints what ParseCommandLine said in the player's language; returns its exit code, if
// the run ends here.
std::optional<int> ReadCommandLine(int argc, char** argv, bool& userData);
