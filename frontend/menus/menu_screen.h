#pragma once
// A menu screen, and through its class-wide state the menu system itself: one active
// screen, the screen it replaced sliding out, one active and one closing dialog, the
// focused element and the menu cursor that glides to it. The host state calls
// UpdateActive once per update and RenderActive once per frame.
//
// A screen's constructor sets the menu resolution, creates its elements in focus order and
// sets the window resolution back; its Update first drains the menu events
// (DrainMenuEvents) and acts on those from its own elements and dialogs, then calls
// TMenuScreen::Update. A screen is changed by making the next one and calling Activate(0).
#include "frontend/menus/menu_element.h"
#include "platform/object_list.h"

#include <cstdint>

class TMenuScreen : public TObject {
public:
    static constexpr int TRANSITION_INTERVAL = 700;
    static constexpr int DIALOG_TRANSITION_INTERVAL = 400;

    TObjectList<TMenuElement> Elements;

    ~TMenuScreen() override;

    // Class-wide state.
    static Ref<TMenuScreen> ActiveScreen;
    static Ref<TMenuScreen> PreviousScreen;
    static Ref<TMenuElement> ActiveDialog;
    static Ref<TMenuElement> ClosingDialog;
    static Ref<TMenuElement> FocusedElement;
    static int64_t TransitionStart;
    static float TransitionAmount;
    static int64_t DialogTransitionStart;
    static float DialogTransitionAmount;
    static float CursorX, CursorY;
    static float CursorTargetX, CursorTargetY;
    static int CursorGliding;
    static float CursorBobOffset;
    static float CursorBobStep;
    static int CursorBobDirection;  // 0 left, 1 right
    static int NavigationEnabled;
    static int CursorShown;
    static int PreviousCursorShown;

    static void RenderActive();
    static void MoveCursorTo(float x, float y);
    static void UpdateActive();
    static void EnableCursor();
    static void DisableCursor();
    // ask 1: the focused element may use the key first (CursorDown / CursorUp).
    static void FocusNextItem(int ask);
    static void FocusPreviousItem(int ask);
    static void FocusElement(const Ref<TMenuElement>& element);
    static void ShowDialog(const Ref<TMenuElement>& dialog);
    static void CloseDialog();
    static void LoadMedia();
    // immediate 0 lets the old screen slide out, 1 drops it at once.
    virtual void Activate(int immediate);
    // Runs when the screen starts sliding out.
    virtual void Deactivate();
    static void DeactivateActive(int immediate);
    virtual void Render(float amount);
    virtual void Update(float amount);

    // Back to the state at program start: no screens, no dialogs, no focus, the cursor at
    // rest, both transition clocks at now (tests start from here).
    static void ResetMenuSystem();

private:
    static void UpdateCursor();
    static void UpdateNavigation();
};
