/*
 * Supplies the updater's real wait and process start through one shared set of actions, built on
 * first use and replaceable through its reference.
 */
#include "updater/updater_actions.h"

#include "platform/clock.h"
#include "platform/process.h"

TUpdaterActions DefaultUpdaterActions()
{
    TUpdaterActions actions;
    actions.Wait = Delay;
    actions.StartDetached = [](const std::string& path) { return TProcess::Create({path}, true) != nullptr; };
    return actions;
}

TUpdaterActions& UpdaterActions()
{
    static TUpdaterActions actions = DefaultUpdaterActions();
    return actions;
}
