/*
 * Loads script files and feeds their lines to TConsole::ExecuteCommand, from where an exec command
 * can lead back here. A counter shared by the nested runs bounds that recursion.
 */
#include "engine/console/console_script.h"

#include "engine/console/console.h"
#include "engine/log.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <cstdint>
#include <vector>

namespace {

int scriptDepth = 0;

// Keeps the depth right when a command's error leaves the script early.
class TScriptDepthGuard {
public:
    TScriptDepthGuard() { ++scriptDepth; }
    ~TScriptDepthGuard() { --scriptDepth; }
    // A copy would lower the counter on destruction without ever having raised it.
    TScriptDepthGuard(const TScriptDepthGuard&) = delete;
    TScriptDepthGuard& operator=(const TScriptDepthGuard&) = delete;
};

}  // namespace

void RunConsoleScript(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(std::string_view(text).substr(start, end - start));
        // Only a leading ";" makes a comment: "sys_fps 60; note" runs sys_fps and then tries a
        // command called "note".
        if (!line.empty() && line.front() != ';') TConsole::ExecuteCommand(line);
        start = end + 1;
    }
}

bool ExecConsoleScriptFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!LoadBytes(path, bytes)) {
        Log("File \"" + path + "\" could not be found.", 2);
        return false;
    }
    // The counter holds the scripts already running, so the 32nd nested script still runs and the
    // 33rd is refused.
    if (scriptDepth >= MAX_CONSOLE_SCRIPT_DEPTH) {
        Log("Console scripts nest more than " + std::to_string(MAX_CONSOLE_SCRIPT_DEPTH) + " deep; \"" + path +
                "\" was not run.",
            2);
        return false;
    }
    TScriptDepthGuard depth;
    RunConsoleScript(BytesToText(std::string(bytes.begin(), bytes.end())));
    return true;
}
