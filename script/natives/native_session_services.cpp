/*
 * Holds the shared session services and a queue of postponed game changes, which are run in the
 * order they were queued.
 */
#include "script/natives/native_session_services.h"

#include <utility>

namespace {

std::vector<std::function<void()>>& QueuedGameChanges()
{
    static std::vector<std::function<void()>> queue;
    return queue;
}

}  // namespace

TNativeSessionServices& NativeSessionServices()
{
    static TNativeSessionServices services;
    return services;
}

void QueueGameChange(std::function<void()> change) { QueuedGameChanges().push_back(std::move(change)); }

void RunQueuedGameChanges()
{
    // Taking the queue out first lets a change queue another without growing the vector this loop
    // is walking.
    auto changes = std::move(QueuedGameChanges());
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    QueuedGameChanges().clear();
    for (const auto& change : changes) change();
}
