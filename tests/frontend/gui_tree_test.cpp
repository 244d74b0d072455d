// The toolkit's control tree: what a hidden parent hides, what the modal window blocks,
// what disposing takes along, and walks that survive controls changing the list.
#include "frontend/toolkit/gui_button.h"
#include "frontend/toolkit/gui_panel.h"
#include "gui_toolkit_test_support.h"

#include <functional>

namespace {

// Counts its updates and draws, and runs an optional action in its update.
class TProbeControl : public TControl {
public:
    // A null parent makes a top-level control, which the manager's walks reach directly; any other
    // probe is reached through its parent's UpdateChildren and RenderChildren.
    static Ref<TProbeControl> Create(float x, float y, const Ref<TControl>& parent)
    {
        return PlaceControl(std::make_shared<TProbeControl>(), x, y, 10, 10, parent);
    }
    // The position received already includes the control's own offset, and is passed on for the
    // children to add theirs. The action runs before the children are updated, so whatever it
    // changes is in place when they are reached.
    void Update(float x, float y) override
    {
        ++updates;
        lastX = x, lastY = y;
        // Most probes have no action, and calling an empty std::function throws.
        if (onUpdate) onUpdate();
        UpdateChildren(x, y);
    }
    void Render(float x, float y) override
    {
        ++renders;
        // An override has to pass the draw on itself; without this call nothing below a probe
        // would be drawn, and the counts of nested probes would stay 0.
        RenderChildren(x, y);
    }
    int updates = 0, renders = 0;
    float lastX = 0, lastY = 0;
    std::function<void()> onUpdate;
};

using GUITreeTest = TGUIToolkitTest;

TEST_F(GUITreeTest, HiddenOrDisabledAncestorsStopUpdatesAndDraws)
{
    struct TAncestryCase {
        int parentVisible, parentEnabled, childVisible;
        int updated, drawn;
    };
    const TAncestryCase cases[] = {
        {1, 1, 1, 1, 1},
        {0, 1, 1, 0, 0},  // a hidden parent hides the child whatever its own flag
        {1, 0, 1, 0, 1},  // a disabled parent is drawn but not updated
        {1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        GUIControls.Clear();
        auto grandparent = TProbeControl::Create(100, 50, nullptr);
        auto parent = TProbeControl::Create(10, 5, grandparent);
        auto child = TProbeControl::Create(3, 2, parent);
        // The flags are set on the middle and lowest controls only, so the grandparent is always
        // walked and a count of 0 comes from the parent's or the child's own flag.
        parent->IsVisible = c.parentVisible;
        parent->IsEnabled = c.parentEnabled;
        child->IsVisible = c.childVisible;
        // One update and one draw for each fresh tree, so the expected counts are simply 0 or 1.
        TGUIManager::Update();
        TGUIManager::Render();
        EXPECT_EQ(child->updates, c.updated) << c.parentVisible << c.parentEnabled << c.childVisible;
        EXPECT_EQ(child->renders, c.drawn) << c.parentVisible << c.parentEnabled << c.childVisible;
        // A child that was not updated still has its initial position of 0. Otherwise the offsets
        // give 100 + 10 + 3 = 113 and 50 + 5 + 2 = 57.
        if (c.updated == 1) {
            EXPECT_EQ(child->lastX, 113) << "positions add up along the tree";
            EXPECT_EQ(child->lastY, 57);
        }
    }
}

TEST_F(GUITreeTest, ModalWindowAloneTakesTheMouseUntilItIsDisposed)
{
    auto behind = TWindow::Create("Behind", 10, 10, 200, 150, nullptr);
    auto button = TButton::Create("Press", 10, 10, 60, 20, behind, TButton::STYLE_PUSH);
    auto modal = TWindow::Create("Modal", 300, 200, 200, 150, nullptr);
    modal->BeginModel();
    EXPECT_EQ(GUIModalWindow, modal);

    const float buttonX = 10 + TWindow::ClientLeft() + 15, buttonY = 10 + TWindow::ClientTop() + 5;
    MoveMouse(static_cast<int>(buttonX), static_cast<int>(buttonY));
    PressMouse();
    Pass();
    ReleaseMouse();
    Pass();
    EXPECT_EQ(button->_pressing, 0) << "the window behind ignores the press";
    EXPECT_EQ(button->State, 0);

    // Dragging the window behind by its title does nothing either.
    MoveMouse(50, 15);
    PressMouse();
    Pass();
    // The mouse moves 30 each way, so a drag that took hold would leave the window at 40, 40
    // instead of 10, 10.
    MoveMouse(80, 45);
    Pass();
    ReleaseMouse();
    Pass();
    EXPECT_EQ(behind->X, 10);
    EXPECT_EQ(behind->Y, 10);

    modal->Dispose();
    EXPECT_EQ(GUIModalWindow, nullptr) << "disposing of the modal window clears it";
    MoveMouse(50, 15);
    // The same drag as before, now with no modal window. The grip is 40 right of and 5 below the
    // window's corner, so with the mouse at 80, 45 the corner comes to 40, 40.
    PressMouse();
    Pass();
    MoveMouse(80, 45);
    Pass();
    EXPECT_EQ(behind->X, 40) << "the window follows the mouse, keeping the grip";
    EXPECT_EQ(behind->Y, 40);
    ReleaseMouse();
    Pass();
    // A drag still going on would take the window to 120 - 40 = 80.
    MoveMouse(120, 120);
    Pass();
    EXPECT_EQ(behind->X, 40) << "letting go ends the drag";
}

TEST_F(GUITreeTest, CloseIconHidesOrDisposes)
{
    for (const int toggle : {1, 0}) {
        auto window = TWindow::Create("Closing", 100, 100, 200, 120, nullptr);
        auto child = TProbeControl::Create(0, 0, window);
        window->CloseToggleVisible = toggle;
        // A key left waiting in the input, so that the close can be seen to discard it.
        input_->CharEvent('x');
        MoveMouse(static_cast<int>(window->CloseIconX(100)) + 2, static_cast<int>(window->CloseIconY(100)) + 2);
        PressMouse();
        Pass();
        // The checks follow without another toolkit pass, so the icon has to act on the press and
        // not on the release.
        ReleaseMouse();
        if (toggle == 1) {
            EXPECT_EQ(window->FakeInvisible, 1);
            EXPECT_EQ(window->Closed, 0);
            EXPECT_TRUE(GUIControls.Contains(window.get()));
            EXPECT_EQ(input_->GetChar(), 0) << "pending keys are discarded";
            // The child may have been updated before the window closed, so the next pass is
            // compared with this count and not with 0.
            const int updates = child->updates;
            Pass();
            EXPECT_EQ(child->updates, updates) << "a fake-invisible window's children rest";
            // Forgets earlier drawing, so that only what the closed window draws is examined.
            graphics_->Calls.clear();
            TGUIManager::Render();
            for (const auto& call : graphics_->Calls) EXPECT_LT(call.X, -9000) << "drawn off the screen";
            // Hiding leaves the window in the control list, so this round disposes of it; in the
            // other round the icon has already done so.
            window->Dispose();
        } else {
            EXPECT_EQ(window->Closed, 1);
            EXPECT_FALSE(GUIControls.Contains(window.get()));
            EXPECT_FALSE(GUIControls.Contains(child.get()));
        }
        GUIControls.Clear();
    }
}

TEST_F(GUITreeTest, DisposingTakesTheWholeSubtreeAndOnlyIt)
{
    auto window = TWindow::Create("Tree", 0, 0, 300, 200, nullptr);
    auto panel = TPanel::Create(5, 5, 100, 100, window, 1);
    auto inner = TButton::Create("Inner", 5, 5, 50, 20, panel, TButton::STYLE_PUSH);
    // Three levels below the window, so disposing of the panel has to go on through the button to
    // reach it.
    auto deeper = TProbeControl::Create(1, 1, inner);
    auto sibling = TProbeControl::Create(150, 5, window);
    auto other = TWindow::Create("Other", 400, 0, 100, 100, nullptr);

    panel->Dispose();
    for (const auto& gone : std::vector<Ref<TControl>>{panel, inner, deeper})
        EXPECT_FALSE(GUIControls.Contains(gone.get()));
    EXPECT_TRUE(GUIControls.Contains(sibling.get()));
    window->Dispose();
    EXPECT_FALSE(GUIControls.Contains(sibling.get()));
    // Comparing the whole list also catches a control left behind that the test does not name.
    EXPECT_EQ(GUIControls.ToVector(), std::vector<Ref<TControl>>{other});
}

TEST_F(GUITreeTest, WalksSurviveControlsThatDisposeOrCreateOthers)
{
    auto first = TProbeControl::Create(0, 0, nullptr);
    auto doomed = TProbeControl::Create(0, 0, nullptr);
    auto last = TProbeControl::Create(0, 0, nullptr);
    Ref<TProbeControl> made;
    // The action refers to this test's local variables, so no walk may run once the test's body
    // has ended. The local reference keeps the disposed control alive, so its count can still be
    // read, and the second walk disposes of it again.
    first->onUpdate = [&] {
        if (doomed) doomed->Dispose();
        // Made once only; without the check the second walk would add another control and the
        // final count would be 4.
        if (!made) made = TProbeControl::Create(0, 0, nullptr);
    };
    TGUIManager::Update();
    EXPECT_EQ(doomed->updates, 0) << "a control disposed of earlier in the walk is skipped";
    EXPECT_EQ(last->updates, 1) << "the rest of the walk goes on";
    ASSERT_NE(made, nullptr);
    TGUIManager::Update();
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(last->updates, 2);
    // Whether the new control is already updated in the walk that made it is left open, so both 1
    // and 2 pass.
    EXPECT_GE(made->updates, 1) << "a control made during a walk joins the walks";
    EXPECT_EQ(GUIControls.Count(), 3u);
}

}  // namespace
