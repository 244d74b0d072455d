// The menu system's per-update and per-frame steps: screens and dialogs with their
// transitions, the cursor's glide and bob, and focus navigation.
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_trace.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>
#include <cmath>

namespace {

float TransitionProgress(int64_t start, int interval)
{
    return std::min(1.0f, static_cast<float>(MilliSecs() - start) / static_cast<float>(interval));
}

// The amount of the half of a transition in which a thing is shown: the coming one grows
// over the second half, the going one shrinks over the first.
float ComingAmount(float transition) { return (transition - 0.5f) * 2; }
float GoingAmount(float transition) { return 1 - transition * 2; }

// How far what lies behind a dialog is darkened, at the dialog's full size.
constexpr float DIALOG_BACKDROP_ALPHA = 0.6f;

// How much of the dialog backdrop shows: it grows and shrinks with the dialogs and stays
// while one dialog replaces another.
float DialogBackdrop()
{
    using S = TMenuScreen;
    const float transition = S::DialogTransitionAmount;
    if (S::ActiveDialog && S::ClosingDialog) return 1;
    if (S::ActiveDialog) return transition > 0.5f ? ComingAmount(transition) : 0;
    if (S::ClosingDialog) return transition <= 0.5f ? GoingAmount(transition) : 0;
    return 0;
}

// Darkens the whole menu behind the dialogs, so that a dialog's text reads cleanly over
// whatever the screen drew there.
void DrawDialogBackdrop()
{
    const float shown = DialogBackdrop();
    if (shown <= 0) return;
    auto& device = CurrentGraphics();
    device.SetColor(0, 0, 0);
    device.SetAlpha(DIALOG_BACKDROP_ALPHA * shown);
    device.DrawRect(0, 0, static_cast<float>(GraphicsWidth()), static_cast<float>(GraphicsHeight()));
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
}

void UpdateScreens()
{
    using S = TMenuScreen;
    if (S::ActiveScreen && S::TransitionAmount > 0.5f) {
        const Ref<TMenuScreen> screen = S::ActiveScreen;
        screen->Update(ComingAmount(S::TransitionAmount));
    }
    if (S::PreviousScreen && S::TransitionAmount <= 0.5f) {
        const Ref<TMenuScreen> screen = S::PreviousScreen;
        screen->Update(GoingAmount(S::TransitionAmount));
    }
    const float before = S::TransitionAmount;
    S::TransitionAmount = TransitionProgress(S::TransitionStart, S::TRANSITION_INTERVAL);
    if (S::ActiveScreen && before < 1 && S::TransitionAmount >= 1) LogMenuTakesKeys(*S::ActiveScreen);
    if (S::PreviousScreen && MilliSecs() - S::TransitionStart > S::TRANSITION_INTERVAL) S::PreviousScreen = nullptr;
}

void UpdateDialogs()
{
    using S = TMenuScreen;
    if (S::ActiveDialog && S::DialogTransitionAmount > 0.5f) {
        const Ref<TMenuElement> dialog = S::ActiveDialog;
        dialog->Update(ComingAmount(S::DialogTransitionAmount), 0, 0, 0, 0);
    }
    if (S::ClosingDialog && S::DialogTransitionAmount <= 0.5f) {
        const Ref<TMenuElement> dialog = S::ClosingDialog;
        dialog->Update(GoingAmount(S::DialogTransitionAmount), 0, 0, 0, 0);
    }
    const float before = S::DialogTransitionAmount;
    S::DialogTransitionAmount = TransitionProgress(S::DialogTransitionStart, S::DIALOG_TRANSITION_INTERVAL);
    if (before < 1 && S::DialogTransitionAmount >= 1) {
        // A closed dialog hands the keys back to the screen under it.
        if (S::ActiveDialog) LogMenuTakesKeys(*S::ActiveDialog);
        else if (S::ActiveScreen) LogMenuTakesKeys(*S::ActiveScreen);
    }
    if (S::ClosingDialog && MilliSecs() - S::DialogTransitionStart > S::DIALOG_TRANSITION_INTERVAL)
        S::ClosingDialog = nullptr;
    // The cursor glides back from the dialog to the screen.
    if (!S::ActiveDialog && S::ClosingDialog && S::FocusedElement) S::FocusedElement->Focus();
}

}  // namespace

void TMenuScreen::UpdateActive()
{
    UseMenuResolution();
    if (!ActiveDialog && !ClosingDialog)
        UpdateScreens();
    else
        UpdateDialogs();
    UpdateCursor();
    if (!ActiveDialog) UpdateNavigation();
    MarkMenuKeysForPolling();
    PassTypingKeysToFocusedTextBox();
    UseWindowResolution();
}

void TMenuScreen::UpdateCursor()
{
    if (CursorGliding == 1) {
        const float dx = CursorTargetX - CursorX, dy = CursorTargetY - CursorY;
        const float distance = std::hypot(dx, dy);
        if (distance <= 1) {
            CursorX = CursorTargetX;
            CursorY = CursorTargetY;
            CursorGliding = 0;
        } else {
            const float speed = std::max(2.0f, 2 * distance / 30);
            CursorX += dx / distance * speed;
            CursorY += dy / distance * speed;
        }
        return;
    }
    CursorBobOffset += CursorBobDirection == 0 ? -CursorBobStep : CursorBobStep;
    CursorBobStep -= 0.045f;
    if (CursorBobStep < 0.1f) {
        CursorBobStep = 1.0f;
        CursorBobDirection = 1 - CursorBobDirection;
    }
}

void TMenuScreen::UpdateNavigation()
{
    if (NavigationEnabled == 1) {
        if (GUIBindedKeyHit("up")) FocusPreviousItem(1);
        if (GUIBindedKeyHit("down")) FocusNextItem(1);
    }
    if (!FocusedElement || TransitionAmount < 1) return;
    if (GUIBindedKeyHit("left") && FocusedElement->CursorLeft() == 0) FocusPreviousItem(0);
    if (GUIBindedKeyHit("right") && FocusedElement->CursorRight() == 0) FocusNextItem(0);
}

void TMenuScreen::RenderActive()
{
    UseMenuResolution();
    auto& device = CurrentGraphics();
    if (ActiveScreen && TransitionAmount > 0.5f) {
        const Ref<TMenuScreen> screen = ActiveScreen;
        screen->Render(ComingAmount(TransitionAmount));
        // A screen that switched screens while drawing ends this frame's menu drawing.
        if (ActiveScreen != screen) {
            UseWindowResolution();
            return;
        }
    }
    if (PreviousScreen && TransitionAmount <= 0.5f) {
        const Ref<TMenuScreen> screen = PreviousScreen;
        screen->Render(GoingAmount(TransitionAmount));
    }
    DrawDialogBackdrop();
    if (ActiveDialog && DialogTransitionAmount > 0.5f)
        ActiveDialog->Render(ComingAmount(DialogTransitionAmount), 0, 0, 0, 0);
    if (ClosingDialog && DialogTransitionAmount <= 0.5f)
        ClosingDialog->Render(GoingAmount(DialogTransitionAmount), 0, 0, 0, 0);
    if (const auto& cursor = MenuMedia().Cursor) {
        if (CursorShown == 1)
            device.SetAlpha(PreviousCursorShown == 1 ? 1.0f : TransitionAmount);
        else
            device.SetAlpha(1 - TransitionAmount);
        // The picture hangs left of its point; beside an element near the left edge its idle
        // swing stops at the edge instead of leaving the window.
        DrawImage(*cursor, std::max(CursorX + CursorBobOffset, static_cast<float>(cursor->Width)), CursorY, 0);
        device.SetAlpha(1);
    }
    UseWindowResolution();
}
