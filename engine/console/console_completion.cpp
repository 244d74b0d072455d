/*
 * Collects the registered commands whose names start with the typed text, ignoring case and
 * keeping registration order.
 */
#include "engine/console/console.h"
#include "engine/console/console_function.h"
#include "platform/text.h"

std::vector<Ref<TConsoleFunction>> ConsoleCompletions(const std::string& input)
{
    std::vector<Ref<TConsoleFunction>> matches;
    for (const auto& function : ConsoleFunctionList)
        if (StartsWithIgnoreCase(function->Name, input)) matches.push_back(function);
    return matches;
}
