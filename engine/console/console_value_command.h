#pragma once
// The shape shared by commands that read or set one value: one argument sets it, none
// leaves it, more are refused; the first two report "name = value".
#include "engine/console/console_commands.h"

#include <functional>
#include <string>

// A setter that refuses the text logs why itself; the report then shows the value unchanged.
int RunValueCommand(const std::string& name, const TConsoleArguments& arguments,
                    const std::function<void(const std::string&)>& setter, const std::function<std::string()>& getter);
