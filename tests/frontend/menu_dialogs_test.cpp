// The message box, the key-bind dialog and the input dialog.
#include "engine/input/joy_keys.h"
#include "frontend/menus/input_dialog.h"
#include "frontend/menus/key_bind_dialog.h"
#include "engine/input_test_support.h"
#include "menu_test_support.h"

namespace {

// Opens message, key-bind and input dialogs, feeds them keys, characters or a fake joystick, and
// steps the menu so that the input takes effect before the result is checked. Results are read
// from the dialog's own fields, the drained menu events, the count of playing channels and the
// recorded draw calls. A dialog is first given time to open with LetItOpen before its response to
// input is checked.
class MenuDialogsTest : public TMenuTest {
protected:
    // Long enough for a first dialog to finish growing.
    void LetItOpen() { StepFor(224); }
    // The recorded positions of one frame of an image.
    std::vector<std::pair<float, float>> FramePositions(const Ref<TImage>& image, int frame) const
    {
        // Positions come back in drawing order with repeats kept, so comparing with a one-element
        // list also proves that the frame was drawn exactly once.
        std::vector<std::pair<float, float>> at;
        for (const auto& call : graphics_->Calls)
            if (call.Kind == TDrawKind::Image && call.Image == image->_image.get() && call.Frame == frame)
                at.emplace_back(call.X, call.Y);
        return at;
    }
};

TEST_F(MenuDialogsTest, ShortMessageStillGetsTheMinimumBox)
{
    auto box = TMessageBoxMenuDialog::Create("Hi", "A title", {}, 0);
    // An empty choice list is replaced by a single "Ok".
    EXPECT_EQ(box->Choices, std::vector<std::string>{"Ok"});
    EmulateResolution(320, 240, 0);
    box->Render(1, 0, 0, 0, 0);
    // At least 320 / 1.5 = 213 wide and 240 / 2.5 = 96 high, plus 8 on every side.
    const auto& panel = MenuMedia().BoxActive;
    // The box is 213 + 16 = 229 wide and 96 + 16 = 112 high; centred in 320 by 240 its corner is
    // at 45.5, cut to 45, and 64. Frame 0 is the top left tile, frame 8 the bottom right one, 8
    // pixels in from the far edges.
    EXPECT_EQ(FramePositions(panel, 0), (std::vector<std::pair<float, float>>{{45, 64}}));
    EXPECT_EQ(FramePositions(panel, 8), (std::vector<std::pair<float, float>>{{45 + 229 - 8, 64 + 112 - 8}}));
}

TEST_F(MenuDialogsTest, SingleChoiceIgnoresLeftAndRightSilently)
{
    auto box = TMessageBoxMenuDialog::Create("Hi", "", {"Ok"}, 0);
    LetItOpen();
    // The baseline for both halves of the test: a lone choice must not raise it, a real change of
    // choice must.
    const int playing = TAudioSystem::Current().PlayingChannelCount();
    Tap(39);
    Step();
    Tap(37);
    Step();
    EXPECT_EQ(box->SelectedIndex, 0);
    EXPECT_EQ(TAudioSystem::Current().PlayingChannelCount(), playing);

    auto choice = TMessageBoxMenuDialog::Create("Sure?", "", {"Yes", "No"}, 1);
    StepFor(424);
    Tap(37);
    Step();
    EXPECT_EQ(choice->SelectedIndex, 1) << "left from the first wraps to the last";
    EXPECT_GT(TAudioSystem::Current().PlayingChannelCount(), playing) << "with a click";
}

TEST_F(MenuDialogsTest, KeyBindDialogCatchesTheHighestKeyHeld)
{
    auto dialog = TMessageBoxKeyBindDialog::CreateKeyBindDialog("Press a key", "Bind");
    LetItOpen();
    EXPECT_EQ(dialog->Key, 0);
    input_->KeyEvent(65, true);
    input_->KeyEvent(90, true);
    Step();
    // Both keys went down before the same step, so the higher code decides, not the order of
    // pressing.
    EXPECT_EQ(dialog->Key, 90);
    EXPECT_EQ(dialog->Closing, 1);
    EXPECT_EQ(TMenuScreen::ActiveDialog, nullptr);
    const auto events = DrainMenuEvents();
    EXPECT_EQ(CountEvents(events, MENU_EVENT_DIALOG_RESULT, dialog.get()), 1);
    // Both keys are still held here; a dialog that is already closing must not report a second
    // result.
    Step();
    EXPECT_EQ(TMenuScreen::ClosingDialog, dialog) << "closed once, fading out";
    EXPECT_TRUE(DrainMenuEvents().empty());
}

TEST_F(MenuDialogsTest, KeyHeldWhenTheDialogOpensIsCaughtAtOnce)
{
    input_->KeyEvent(32, true);
    auto dialog = TMessageBoxKeyBindDialog::CreateKeyBindDialog("Press a key", "Bind");
    input_->KeyEvent(32, true);  // still down after the flush
    LetItOpen();
    EXPECT_EQ(dialog->Key, 32);
}

TEST_F(MenuDialogsTest, TriggerRestingBeyondHalfIsNotCaughtUntilItComesBack)
{
    auto trigger = std::make_shared<TFakeJoysticks>();
    trigger->axes[static_cast<int>(TJoyAxis::Z)] = -1;
    input_->SetJoysticks(trigger);
    // The joystick key state is reset while the trigger already rests at -1, before the dialog
    // exists.
    ResetJoyKeys();
    auto dialog = TMessageBoxKeyBindDialog::CreateKeyBindDialog("Press a key", "Bind");
    LetItOpen();
    StepFor(100);
    EXPECT_EQ(dialog->Key, 0) << "the resting trigger binds nothing";
    trigger->axes[static_cast<int>(TJoyAxis::Z)] = 0;
    // The step at 0 is needed: the dialog has to see the trigger released before a new pull can
    // count.
    Step();
    trigger->axes[static_cast<int>(TJoyAxis::Z)] = -1;
    Step();
    EXPECT_EQ(dialog->Key, 241) << "pulled again after coming back, it counts";
}

TEST_F(MenuDialogsTest, InputDialogConfirmsOnlyFromItsChoices)
{
    auto dialog = TMessageBoxInputDialog::CreateInputDialog("Name?", "Enter Username");
    LetItOpen();
    TMenuScreen::RenderActive();
    Type("Bob");
    Tap(32);
    Step();
    EXPECT_EQ(dialog->Value, "Bob");
    EXPECT_EQ(dialog->Closing, 0) << "fire on the text box does nothing";
    Type("\r");
    Step();
    EXPECT_EQ(dialog->Closing, 0) << "nor does Enter";
    // Focus moves from the text box, gadget 0, past the first choice to the second, gadget 2.
    Tap(40);
    Step();
    Tap(40);
    Step();
    EXPECT_EQ(dialog->SelectedGadget, 2);
    Tap(32);
    Step();
    EXPECT_EQ(dialog->Closing, 1);
    const auto events = DrainMenuEvents();
    // Exactly one result is required first, so the loop below cannot pass by finding none.
    ASSERT_EQ(CountEvents(events, MENU_EVENT_DIALOG_RESULT, dialog.get()), 1);
    for (const auto& event : events)
        if (event.Id == MENU_EVENT_DIALOG_RESULT) {
            // The event counts choices from 0 without the text box, so gadget 2 arrives as 1.
            EXPECT_EQ(event.Data, 1) << "Cancel";
        }
    EXPECT_EQ(dialog->Value, "Bob") << "Cancel keeps what was typed";
}

}  // namespace
