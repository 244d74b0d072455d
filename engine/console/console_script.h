#pragma once
// Console script files: one command line per text line, ";" at the start of a line makes
// it a comment. Scripts may exec other scripts, up to a fixed nesting depth, so a script
// that execs itself stops instead of recursing without end.
#include <string>

constexpr int MAX_CONSOLE_SCRIPT_DEPTH = 32;

// Runs a script's text line by line through TConsole::ExecuteCommand.
void RunConsoleScript(const std::string& text);
// Reads the file (a disk path or a "pak::" path, one byte per character) and runs it. Logs
// a warning and returns false when it cannot be read or the nesting is too deep.
bool ExecConsoleScriptFile(const std::string& path);
