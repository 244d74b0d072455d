/*
 * Numbers four menu events once, then carries them from the posters to the draining screen through
 * a single function-local vector. Until AllocateMenuEvents has run, all four ids are 0 and cannot
 * be told apart.
 */
#include "frontend/menus/menu_events.h"

#include <utility>

int MENU_EVENT_ACTION = 0;
int MENU_EVENT_FOCUS = 0;
int MENU_EVENT_DIALOG_RESULT = 0;
int MENU_EVENT_SUBMIT = 0;

namespace {

// User event ids start above the platform's own event numbers.
constexpr int FIRST_USER_EVENT = 0x2000;
int nextUserEvent = FIRST_USER_EVENT;

std::vector<TMenuEvent>& Queue()
{
    static std::vector<TMenuEvent> queue;
    return queue;
}

}  // namespace

void AllocateMenuEvents()
{
    if (MENU_EVENT_ACTION != 0) return;
    MENU_EVENT_ACTION = nextUserEvent++;
    MENU_EVENT_FOCUS = nextUserEvent++;
    MENU_EVENT_DIALOG_RESULT = nextUserEvent++;
    MENU_EVENT_SUBMIT = nextUserEvent++;
}

void PostMenuEvent(int id, Ref<TObject> source, int data)
{
    Queue().push_back({id, std::move(source), data});
}

std::vector<TMenuEvent> DrainMenuEvents()
{
    std::vector<TMenuEvent> events;
    // Swapping with an empty vector leaves the queue empty at once, so events posted while the
    // caller handles these wait for the next drain.
    events.swap(Queue());
    return events;
}
