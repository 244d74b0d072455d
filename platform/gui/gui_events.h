#pragma once
// The native GUI's event queue. Toolkit callbacks do no work themselves: each posts one event
// (id, source gadget, data, position, modifiers) that the window's loop takes out and hands
// to its ProcessEvent, so every command runs at one known point of the loop and can be fed
// the same way by a test.
#include <cstddef>
#include <optional>

class TObject;

// Event ids that the windows compare.
constexpr int EVENT_MOUSEDOWN = 1025;     // data: button
constexpr int EVENT_MOUSEUP = 1026;       // data: button
constexpr int EVENT_MOUSEMOVE = 1027;
constexpr int EVENT_MOUSEWHEEL = 1028;    // data: +1 up, -1 down
constexpr int EVENT_MOUSEENTER = 1029;
constexpr int EVENT_MOUSELEAVE = 1030;
constexpr int EVENT_TIMERTICK = 2049;
constexpr int EVENT_HOTKEYHIT = 4097;     // data: key code, mods: its modifiers
constexpr int EVENT_GADGETACTION = 8193;  // data: item, index or value of the gadget
constexpr int EVENT_GADGETPAINT = 8194;
constexpr int EVENT_GADGETSELECT = 8196;  // a tree's or list's selection changed
constexpr int EVENT_WINDOWSIZE = 16386;   // a shown window's size changed
constexpr int EVENT_WINDOWCLOSE = 16387;
constexpr int EVENT_MENUACTION = 32769;   // data: the item's id

// Pointer buttons.
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_MIDDLE = 3;

// Modifier bits.
constexpr int MODIFIER_SHIFT = 1;
constexpr int MODIFIER_CONTROL = 2;
constexpr int MODIFIER_OPTION = 4;
constexpr int MODIFIER_SYSTEM = 8;

struct TGuiEvent {
    int Id = 0;
    const TObject* Source = nullptr;  // the gadget or timer that raised it; null for hot keys
    int Data = 0;
    int X = 0, Y = 0;  // pointer events: position in the source gadget
    int Mods = 0;
};

void PostGuiEvent(const TGuiEvent& event);
// Posts the event unless one with the same id and source already waits: a slow loop then
// gets one repaint or timer tick instead of a backlog.
void PostGuiEventOnce(const TGuiEvent& event);
// Takes the oldest waiting event out; it becomes the current event.
std::optional<TGuiEvent> PollGuiEvent();
// The event last taken out (an empty event before the first).
const TGuiEvent& CurrentGuiEvent();
std::size_t PendingGuiEvents();
// Forgets every waiting event of the source (a gadget being destroyed), or all with null.
void DiscardGuiEvents(const TObject* source);

// Lets the toolkit read the display and run its callbacks without waiting; false without a
// display connection.
bool PumpGui();
// One pass of a window's loop: the oldest waiting event, or none after the toolkit has been
// pumped and the loop has rested for a millisecond.
std::optional<TGuiEvent> NextGuiEvent();

// The characters typed while no text field had the keyboard, oldest first (at most 64 wait).
void PostTypedChar(int character);
int NextTypedChar();  // 0 when none
void FlushTypedChars();

// Hot keys raise EVENT_HOTKEYHIT from any window of the program before menus and gadgets see
// the key. Key codes are upper-case letters and digits as characters; modifiers as above.
void SetHotKey(int key, int mods);
// Whether the key with these modifiers is a hot key; if so its event is posted.
bool RaiseHotKey(int key, int mods);
void ClearHotKeys();
