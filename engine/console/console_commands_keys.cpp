/*
 * Handles the key-binding commands. cc_bind and cc_unbind turn a key name into a code through
 * NamedKeyCode, where 0 means the warning is already logged and nothing is to be changed.
 */
#include "engine/console/console_command_messages.h"
#include "engine/console/console_commands.h"
#include "engine/input/key_bindings.h"
#include "engine/log.h"
#include "platform/text.h"

namespace {

// The key code named by the text, or 0 after logging that there is no such key.
int NamedKeyCode(const std::string& name)
{
    const int code = KeyFromIdent(ToLower(name));
    if (code == 0) Log("Unknown key \"" + name + "\".", 2);
    return code;
}

}  // namespace

int cc_bind(const TConsoleArguments& arguments)
{
    if (arguments.size() < 2) {
        Log(TWO_ARGUMENTS, 2);
        return 0;
    }
    const int code = NamedKeyCode(arguments[0]);
    if (code == 0) return 0;
    std::string action;
    // Only a "console" action may run over several words, since it carries a command line of its
    // own; other actions must be exactly one word.
    if (ToLower(arguments[1]) == "console") {
        if (arguments.size() < 3) {
            Log(TWO_ARGUMENTS, 2);
            return 0;
        }
        // Starts at 1 to keep the word "console" in the action: the words after the key "console
        // sys_fps 60" become "console sys_fps 60 ", with a trailing space.
        for (std::size_t index = 1; index < arguments.size(); ++index) action += arguments[index] + " ";
    } else {
        if (arguments.size() != 2) {
            Log(TWO_ARGUMENTS, 2);
            return 0;
        }
        action = arguments[1];
    }
    BindKey(code, action);
    return 0;
}

int cc_unbind(const TConsoleArguments& arguments)
{
    if (arguments.empty()) return 0;
    if (const int code = NamedKeyCode(arguments[0])) UnBindKey(code);
    return 0;
}

int cc_unbindall(const TConsoleArguments&)
{
    UnBindAll();
    return 0;
}
