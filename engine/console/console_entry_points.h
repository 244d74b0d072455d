#pragma once
// The console's entry points for code outside the engine core.
#include "engine/console/console_function.h"

int ShowConsole();
int HideConsole();
int EnableConsole();
int DisableConsole();
Ref<TConsoleFunction> RegisterConsoleCommand(const std::string& name, const std::string& description,
                                             TConsoleCallback callback, int32_t parameterCount);
