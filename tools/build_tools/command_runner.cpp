/*
 * Runs an argument vector as a child process and relays its output line by line; CommandLineText
 * only renders such a vector for display.
 */
#include "tools/build_tools/command_runner.h"

#include "platform/process.h"
#include "platform/text.h"
#include "tools/build_tools/build_output.h"

std::string CommandLineText(const std::vector<std::string>& argv)
{
    std::string text;
    for (const std::string& word : argv) {
        if (!text.empty()) text += " ";
        // An empty word is quoted too, so it stays visible as "" in the printed command.
        const bool quote = word.empty() || word.find_first_of(" \t\"") != std::string::npos;
        text += quote ? '"' + ReplaceAll(word, "\"", "\\\"") + '"' : word;
    }
    return text;
}

int RunEchoingOutput(const std::vector<std::string>& argv)
{
    auto process = TProcess::Create(argv);
    if (!process) throw TBuildFailure("Unable to start \"" + (argv.empty() ? std::string() : argv[0]) + "\".");
    for (std::string line; process->ReadOutputLine(line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!Trim(line).empty()) PrintLine(line);
    }
    // The status is collected once the read loop has run out of output lines.
    const int status = process->Wait();
    process->Dispose();
    return status;
}
