#include "engine/exit_hooks.h"

#include <vector>

namespace {

std::vector<std::function<void()>>& Hooks()
{
    static auto* hooks = new std::vector<std::function<void()>>();  // outlives static destructors
    return *hooks;
}

// The hooks clean up objects made after they were installed (the engine's log, the GUI's
// windows and event queue). An atexit handler installed first would run after the destructors
// of those objects whenever something calls exit() without running the hooks itself (the
// toolkit does when the display goes away). A thread's own objects, however, are destroyed
// before any static object, both on a return from main and on exit().
struct TRunHooksAtThreadEnd {
    ~TRunHooksAtThreadEnd() { RunExitHooks(); }
};

}  // namespace

void InstallExitHook(std::function<void()> hook)
{
    thread_local TRunHooksAtThreadEnd runAtEnd;
    (void)runAtEnd;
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
