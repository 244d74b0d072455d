/*
 * Keeps the waiting events, typed characters and hot keys in one shared record without locks, so
 * callers belong on one thread. Events are appended at the back and taken from the front, and
 * NextGuiEvent pumps the toolkit only when no event waits.
 */
#include "platform/gui/gui_events.h"

#include "platform/dialogs.h"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t TYPED_CHAR_LIMIT = 64;

struct THotKey {
    int Key, Mods;
};

struct TGuiQueues {
    std::deque<TGuiEvent> Events;
    TGuiEvent Current;
    std::deque<int> Typed;
    std::vector<THotKey> HotKeys;
};

TGuiQueues& Queues()
{
    // Outlives static destructors: a gadget or timer held by a static object forgets its
    // events when it is destroyed, whenever that is.
    static auto* queues = new TGuiQueues;
    return *queues;
}

}  // namespace

void PostGuiEvent(const TGuiEvent& event) { Queues().Events.push_back(event); }

void PostGuiEventOnce(const TGuiEvent& event)
{
    const auto& events = Queues().Events;
    // Data and position are not compared: the event already waiting keeps its own.
    const bool waiting = std::any_of(events.begin(), events.end(), [&](const TGuiEvent& other) {
        return other.Id == event.Id && other.Source == event.Source;
    });
    if (!waiting) PostGuiEvent(event);
}

std::optional<TGuiEvent> PollGuiEvent()
{
    auto& queues = Queues();
    if (queues.Events.empty()) return std::nullopt;
    // Copied before the pop, which destroys the front element.
    queues.Current = queues.Events.front();
    queues.Events.pop_front();
    return queues.Current;
}

const TGuiEvent& CurrentGuiEvent() { return Queues().Current; }

std::size_t PendingGuiEvents() { return Queues().Events.size(); }

void DiscardGuiEvents(const TObject* source)
{
    auto& events = Queues().Events;
    std::erase_if(events, [&](const TGuiEvent& event) { return !source || event.Source == source; });
}

bool PumpGui()
{
    if (!DisplayAvailable()) return false;
    Fl::check();
    return true;
}

std::optional<TGuiEvent> NextGuiEvent()
{
    // Waiting events go first. Those that the pump below posts come with the next call, as this
    // one then returns none.
    if (auto event = PollGuiEvent()) return event;
    PumpGui();
    // Keeps an idle loop from using a whole processor core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::nullopt;
}

void PostTypedChar(int character)
{
    auto& typed = Queues().Typed;
    // 0 means no character to NextTypedChar, so it is never queued; when 64 wait, the newcomer is
    // dropped.
    if (character == 0 || typed.size() >= TYPED_CHAR_LIMIT) return;
    typed.push_back(character);
}

int NextTypedChar()
{
    auto& typed = Queues().Typed;
    if (typed.empty()) return 0;
    const int character = typed.front();
    typed.pop_front();
    return character;
}

void FlushTypedChars() { Queues().Typed.clear(); }

void SetHotKey(int key, int mods)
{
    auto& keys = Queues().HotKeys;
    const bool known = std::any_of(keys.begin(), keys.end(), [&](const THotKey& k) { return k.Key == key && k.Mods == mods; });
    if (!known) keys.push_back({key, mods});
}

bool RaiseHotKey(int key, int mods)
{
    const auto& keys = Queues().HotKeys;
    // Modifiers must match exactly: a key set with Control alone is not raised by Control and
    // Shift together.
    const bool known = std::any_of(keys.begin(), keys.end(), [&](const THotKey& k) { return k.Key == key && k.Mods == mods; });
    if (known) PostGuiEvent({EVENT_HOTKEYHIT, nullptr, key, 0, 0, mods});
    return known;
}

void ClearHotKeys() { Queues().HotKeys.clear(); }
