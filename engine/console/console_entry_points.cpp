/*
 * Thin wrappers that forward to TConsole, the engine's enabled setting and
 * TConsoleFunction::Create. A command registered here joins the end of the same list that the
 * console's execution and completion walk through.
 */
#include "engine/console/console_entry_points.h"

#include "engine/console/console.h"
#include "engine/console/console_services.h"

int ShowConsole()
{
    TConsole::Open();
    return 0;
}

int HideConsole()
{
    TConsole::Close();
    return 0;
}

int EnableConsole()
{
    ConsoleEngine().SetConsoleEnabled(1);
    return 0;
}

int DisableConsole()
{
    ConsoleEngine().SetConsoleEnabled(0);
    return 0;
}

Ref<TConsoleFunction> RegisterConsoleCommand(const std::string& name, const std::string& description,
                                             TConsoleCallback callback, int32_t parameterCount)
{
    return TConsoleFunction::Create(name, description, std::move(callback), parameterCount);
}
