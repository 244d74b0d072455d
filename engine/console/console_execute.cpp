/*
 * Turns a line of text into calls to command handlers. A line with semicolons is cut into segments
 * that go one by one through ExecuteCommand again; a single command is cut at spaces into a name
 * and arguments and compared with the whole command list. Quotes have no meaning here, so an
 * argument cannot contain a space or a semicolon.
 */
#include "engine/console/console.h"
#include "engine/console/console_function.h"
#include "platform/text.h"

namespace {

// Cuts at every separator, trims each piece and drops the empty ones.
std::vector<std::string> SplitTrimmed(const std::string& line, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The last piece sets end to the line's size, so start becomes size + 1 and the loop ends.
    // "a;;b" gives "a" and "b".
    while (start <= line.size()) {
        std::size_t end = line.find(separator, start);
        if (end == std::string::npos) end = line.size();
        std::string piece = Trim(std::string_view(line).substr(start, end - start));
        if (!piece.empty()) pieces.push_back(std::move(piece));
        start = end + 1;
    }
    return pieces;
}

}  // namespace

void TConsole::ExecuteCommand(const std::string& line)
{
    if (line.empty()) return;
    if (line.find(';') != std::string::npos) {
        for (const auto& segment : SplitTrimmed(line, ';')) ExecuteCommand(segment);
        return;
    }
    std::vector<std::string> words = SplitTrimmed(line, ' ');
    if (words.empty()) return;
    const std::string command = words.front();
    const std::vector<std::string> arguments(words.begin() + 1, words.end());

    bool found = false;
    // A handler may register further commands, so walk by index over a list that can grow.
    for (std::size_t index = 0; index < ConsoleFunctionList.size(); ++index) {
        // Holding a pointer of its own keeps the function valid if a handler's registration makes
        // the list reallocate.
        const Ref<TConsoleFunction> function = ConsoleFunctionList[index];
        if (!EqualsIgnoreCase(function->Name, command)) continue;
        // A wrong count ends the search, so later commands of the same name do not run either.
        if (function->ParameterCount != -1 && static_cast<int>(arguments.size()) != function->ParameterCount) {
            Log("Invalid number of parameters. Command " + command + " takes " +
                    std::to_string(function->ParameterCount) + " arguments.",
                2);
            return;
        }
        found = true;
        if (function->Callback) function->Callback(arguments);
    }
    if (!found) Log("Command \"" + command + "\" not found.", 2);
}
