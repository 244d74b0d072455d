/*
 * Holds the state of the whole menu system in static fields: the screens and dialogs shown or
 * leaving, the focused element and the cursor's place and target. Activate retires the current
 * screen, takes its place, focuses its first focusable element and runs one update. FocusNextItem
 * and FocusPreviousItem then walk the active screen's elements, and FocusElement logs the change,
 * lets the element aim the cursor and posts the focus event. Keys are flushed at these changes so
 * that one press does not act on both sides of them.
 */
#include "frontend/menus/menu_screen.h"

#include "engine/input/key_holders.h"
#include "engine/input/key_input.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_trace.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

Ref<TMenuScreen> TMenuScreen::ActiveScreen;
Ref<TMenuScreen> TMenuScreen::PreviousScreen;
Ref<TMenuElement> TMenuScreen::ActiveDialog;
Ref<TMenuElement> TMenuScreen::ClosingDialog;
Ref<TMenuElement> TMenuScreen::FocusedElement;
int64_t TMenuScreen::TransitionStart = MilliSecs();
float TMenuScreen::TransitionAmount = 0;
int64_t TMenuScreen::DialogTransitionStart = MilliSecs();
float TMenuScreen::DialogTransitionAmount = 0;
float TMenuScreen::CursorX = 0;
float TMenuScreen::CursorY = 0;
float TMenuScreen::CursorTargetX = 0;
float TMenuScreen::CursorTargetY = 0;
int TMenuScreen::CursorGliding = 0;
float TMenuScreen::CursorBobOffset = 0;
float TMenuScreen::CursorBobStep = 1.0f;
int TMenuScreen::CursorBobDirection = 0;
int TMenuScreen::NavigationEnabled = 1;
int TMenuScreen::CursorShown = 0;
int TMenuScreen::PreviousCursorShown = 0;

namespace {

// The first focusable element of the list, searching from index start in the given direction.
Ref<TMenuElement> FirstFocusable(const std::vector<Ref<TMenuElement>>& elements, std::ptrdiff_t start, int step)
{
    // The index is signed so that a backward search can step from 0 to -1 and end there.
    for (std::ptrdiff_t i = start; i >= 0 && i < static_cast<std::ptrdiff_t>(elements.size()); i += step)
        if (elements[i]->CanFocus != 0) return elements[i];
    return nullptr;
}

// The focusable element after (step 1) or before (step -1) the focused one, wrapping round
// when there is none or the focused element is not on the screen.
Ref<TMenuElement> NextFocusable(const std::vector<Ref<TMenuElement>>& elements, int step)
{
    const auto focused = std::find(elements.begin(), elements.end(), TMenuScreen::FocusedElement);
    if (focused != elements.end()) {
        // With the last element focused, the search starts at the list's size, finds nothing and
        // falls through to the wrap below. If only one element can take the focus, the wrap
        // returns that same one and FocusElement ignores it.
        if (auto next = FirstFocusable(elements, (focused - elements.begin()) + step, step)) return next;
    }
    return FirstFocusable(elements, step > 0 ? 0 : static_cast<std::ptrdiff_t>(elements.size()) - 1, step);
}

bool CanWalkFocus()
{
    // The focus stays put until the transition is complete, so keys cannot move it on a screen
    // still arriving.
    return TMenuScreen::ActiveScreen && TMenuScreen::TransitionAmount >= 1 && !TMenuScreen::ActiveScreen->Elements.IsEmpty();
}

}  // namespace

TMenuScreen::~TMenuScreen()
{
    // Elements kept elsewhere (the focus may stay on one) must not point at a gone screen.
    for (const auto& element : Elements.ToVector()) element->Parent = nullptr;
}

void TMenuScreen::MoveCursorTo(float x, float y)
{
    // The distance is measured from where the cursor is now, not from its last target. A move from
    // (10, 10) to (10, 40) is 30 long and glides; a move of one pixel or less is made at once.
    if (std::hypot(x - CursorX, y - CursorY) > 1) {
        CursorTargetX = x;
        CursorTargetY = y;
        CursorGliding = 1;
    } else {
        CursorX = x;
        CursorY = y;
        CursorGliding = 0;
    }
}

void TMenuScreen::EnableCursor() { NavigationEnabled = 1; }
void TMenuScreen::DisableCursor() { NavigationEnabled = 0; }

void TMenuScreen::FocusNextItem(int ask)
{
    if (!CanWalkFocus()) return;
    if (CursorShown == 1) PlayMenuSound(MenuMedia().Click);
    // With ask at 1 the focused element may use the move itself, as a list does until its
    // selection reaches an end. Other values take the focus away at once.
    if (ask == 1 && FocusedElement && FocusedElement->CursorDown() == 1) return;
    if (auto next = NextFocusable(ActiveScreen->Elements.ToVector(), 1)) FocusElement(next);
}

void TMenuScreen::FocusPreviousItem(int ask)
{
    if (!CanWalkFocus()) return;
    if (CursorShown == 1) PlayMenuSound(MenuMedia().Click);
    if (ask == 1 && FocusedElement && FocusedElement->CursorUp() == 1) return;
    if (auto previous = NextFocusable(ActiveScreen->Elements.ToVector(), -1)) FocusElement(previous);
}

void TMenuScreen::FocusElement(const Ref<TMenuElement>& element)
{
    // Focusing the same element again posts no event and flushes no keys. The element must not be
    // null when another has the focus, since it is dereferenced below.
    if (FocusedElement == element) return;
    const bool hadFocus = FocusedElement != nullptr;
    FocusedElement = element;
    LogMenuFocus(*element);
    element->Focus();
    PostMenuEvent(MENU_EVENT_FOCUS, element);
    // Without an earlier focus there is no place to glide from, so the cursor jumps to its target.
    // This has to follow Focus, which sets that target through MoveCursorTo.
    if (!hadFocus && CursorGliding == 1) {
        CursorX = CursorTargetX;
        CursorY = CursorTargetY;
        CursorGliding = 0;
    }
    FlushKeys();
}

void TMenuScreen::ShowDialog(const Ref<TMenuElement>& dialog)
{
    // A dialog that is still open becomes the closing one, so both stay referenced while one
    // replaces the other.
    ClosingDialog = ActiveDialog;
    ActiveDialog = dialog;
    DialogTransitionStart = MilliSecs();
    DialogTransitionAmount = 0;
    // A first dialog grows at once instead of waiting for a fade-out half.
    if (!ClosingDialog) DialogTransitionStart -= DIALOG_TRANSITION_INTERVAL / 2;
    PlayMenuSound(MenuMedia().Popup);
    FlushKeys();
}

void TMenuScreen::CloseDialog()
{
    ClosingDialog = ActiveDialog;
    ActiveDialog = nullptr;
    DialogTransitionStart = MilliSecs();
    PlayMenuSound(MenuMedia().ClosePopup);
    // Calls Focus directly, because FocusElement returns early for the element that already has
    // the focus.
    if (FocusedElement) FocusedElement->Focus();
    // A screen change that the dialog interrupted starts again from its beginning.
    if (PreviousScreen && ActiveScreen) TransitionStart = MilliSecs();
    FlushKeys();
}

void TMenuScreen::LoadMedia() { LoadMenuMedia(); }

void TMenuScreen::Activate(int immediate)
{
    // Saved first, because DeactivateActive sets CursorShown to 0.
    PreviousCursorShown = CursorShown;
    DeactivateActive(immediate);
    // The screen must already be owned by a Ref, or shared_from_this has nothing to share. This
    // follows DeactivateActive, which clears ActiveScreen.
    ActiveScreen = std::static_pointer_cast<TMenuScreen>(shared_from_this());
    if (auto first = FirstFocusable(Elements.ToVector(), 0, 1)) {
        FocusElement(first);
        CursorShown = 1;
    } else {
        // FocusedElement keeps its old value here, so it can name an element of another screen;
        // NextFocusable allows for that.
        CursorShown = 0;
    }
    // An amount of 0 is below the 1 a list needs before it takes fire, so the press that opened
    // this screen cannot also choose a row in it.
    Update(0);
    FlushKeys();
}

void TMenuScreen::Deactivate() {}

void TMenuScreen::DeactivateActive(int immediate)
{
    // An immediate change skips Deactivate and leaves PreviousScreen and TransitionStart as they
    // were.
    if (immediate == 0) {
        PreviousScreen = ActiveScreen;
        if (PreviousScreen) PreviousScreen->Deactivate();
        TransitionStart = MilliSecs();
    }
    ActiveScreen = nullptr;
    TransitionAmount = 0;
    CursorShown = 0;
}

void TMenuScreen::Render(float amount)
{
    Elements.ForEach([amount](const Ref<TMenuElement>& element) { element->RenderInternal(amount); });
}

void TMenuScreen::Update(float amount)
{
    Elements.ForEach([amount](const Ref<TMenuElement>& element) { element->UpdateInternal(amount); });
}

void TMenuScreen::ResetMenuSystem()
{
    // Clearing these references lets go of the screens and elements that the static fields would
    // otherwise keep alive.
    ActiveScreen = PreviousScreen = nullptr;
    ActiveDialog = ClosingDialog = FocusedElement = nullptr;
    TransitionStart = DialogTransitionStart = MilliSecs();
    TransitionAmount = DialogTransitionAmount = 0;
    CursorX = CursorY = CursorTargetX = CursorTargetY = 0;
    CursorGliding = 0;
    CursorBobOffset = 0;
    CursorBobStep = 1.0f;
    CursorBobDirection = 0;
    NavigationEnabled = 1;
    CursorShown = PreviousCursorShown = 0;
    SetTextBoxHoldsTypingKeys(false);
    // Queued events hold references to their source elements, so the result is dropped to release
    // them too.
    DrainMenuEvents();
}
