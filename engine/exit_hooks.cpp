#include "engine/exit_hooks.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<std::function<void()>>& Hooks()
{
    static auto* hooks = new std::vector<std::function<void()>>();  // outlives static destructors
    return *hooks;
}

}  // namespace

void InstallExitHook(std::function<void()> hook)
{
    static const bool registered = [] {
        std::atexit(RunExitHooks);
        return true;
    }();
    (void)registered;
    Hooks().push_back(std::move(hook));
}

void RunExitHooks()
{
    auto& hooks = Hooks();
    while (!hooks.empty()) {
        auto hook = std::move(hooks.back());
        hooks.pop_back();
        if (hook) hook();
    }
}
