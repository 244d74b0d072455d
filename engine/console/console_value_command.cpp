/*
 * Runs the setter before the getter, so the logged line shows the value as it now stands rather
 * than the text that was typed.
 */
#include "engine/console/console_value_command.h"

#include "engine/console/console_command_messages.h"
#include "engine/log.h"

int RunValueCommand(const std::string& name, const TConsoleArguments& arguments,
                    const std::function<void(const std::string&)>& setter, const std::function<std::string()>& getter)
{
    if (arguments.size() > 1) {
        Log(ONE_OR_NO_ARGUMENTS, 2);
        return 0;
    }
    if (arguments.size() == 1) setter(arguments[0]);
    Log(name + " = " + getter(), 3);
    return 0;
}
