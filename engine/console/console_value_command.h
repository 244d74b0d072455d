#pragma once
// The shape shared by commands that read or set one value: one argument sets it, none
// leaves it, more are refused; the first two report "name = value".
#include "engine/console/console_commands.h"

#include <functional>
#include <string>

// setter returns false when it refused the text (it logs why itself).
int RunValueCommand(const std::string& name, const TConsoleArguments& arguments,
                    const std::function<bool(const std::string&)>& setter, const std::function<std::string()>& getter);
