// The toolkit's ready-made dialogs: their sizes and places, the log line, and how their
// buttons close them.
#include "engine/log_capture.h"
#include "frontend/toolkit/gui_button.h"
#include "frontend/toolkit/gui_dialogs.h"
#include "frontend/toolkit/gui_label.h"
#include "frontend/toolkit/gui_list_view.h"
#include "frontend/toolkit/gui_media.h"
#include "frontend/toolkit/gui_panel.h"
#include "frontend/toolkit/gui_text_box.h"
#include "gui_toolkit_test_support.h"

#include <string>

namespace {

using GUIDialogsTest = TGUIToolkitTest;

TEST_F(GUIDialogsTest, MessageBoxSizesFollowTheTextAndType)
{
    // The long text has no spaces, so the wrapping checked below has to break inside a word.
    const std::string shortText = "Saved.";
    const std::string longText(300, 'w');
    struct TBoxCase {
        const char* name;
        std::string text;
        int type;
        bool widest;  // else as wide as the text and 35 more
        int heightExtra;
    };
    const TBoxCase cases[] = {
        {"short text, one button", shortText, TMessageBox::TYPE_OK, false, 90},
        {"short text, no buttons", shortText, TMessageBox::TYPE_NO_BUTTONS, false, 70},
        {"long text is held to three quarters of the window", longText, TMessageBox::TYPE_YES_NO, true, 90},
    };
    for (const auto& c : cases) {
        auto box = TMessageBox::Create(c.text, "Notice", c.type);
        ASSERT_NE(box->Window, nullptr) << c.name;
        const auto& window = *box->Window;
        // Must come after a box was created, because that loads the font. With a width of 0 the
        // sizes expected below would be meaningless.
        ASSERT_GT(ControlTextWidth(shortText), 0) << "the control font came with the first control";
        // The dialogs are centred on 400, 300, so the window is taken as 800 wide and three
        // quarters of it is 600.
        const int width = c.widest ? 600 : ControlTextWidth(shortText) + 35;
        EXPECT_EQ(window.Width, width) << c.name;
        // The height is measured on the label's own text, which already holds the line breaks. The
        // extra is 90 with a row of buttons and 70 without.
        EXPECT_EQ(window.Height, ControlTextHeight(box->Label->Text) + c.heightExtra) << c.name;
        EXPECT_EQ(window.X, 400 - width / 2) << c.name;
        EXPECT_EQ(window.Y, 300 - window.Height / 2) << c.name;
        EXPECT_EQ(window.Title, "Notice");
        EXPECT_EQ(GUIModalWindow, box->Window) << c.name;
        EXPECT_EQ(box->Label->X, 10);
        if (c.widest) {
            EXPECT_NE(box->Label->Text.find('\n'), std::string::npos) << "wrapped";
            // The label starts at 10, so a wrapped line of 590 would just reach the right side of
            // a box 600 wide.
            EXPECT_LE(ControlTextWidth(box->Label->Text), 590);
        }
        if (c.type == TMessageBox::TYPE_OK) {
            ASSERT_NE(box->OkButton, nullptr);
            EXPECT_EQ(box->OkButton->X, width / 2 - 25);
            EXPECT_EQ(box->OkButton->Y, window.Height - 65);
            EXPECT_EQ(box->OkButton->Text, "Ok");
            EXPECT_EQ(box->CancelButton, nullptr);
        } else if (c.type == TMessageBox::TYPE_YES_NO) {
            EXPECT_EQ(box->OkButton->Text, "Yes");
            // Two buttons stand on either side of the middle: with a width of 50, Yes runs from
            // -55 to -5 and No from 5 to 55, which leaves a gap of 10.
            EXPECT_EQ(box->OkButton->X, width / 2 - 55);
            EXPECT_EQ(box->CancelButton->Text, "No");
            EXPECT_EQ(box->CancelButton->X, width / 2 + 5);
            EXPECT_EQ(box->CancelButton->Width, 50);
            EXPECT_EQ(box->CancelButton->Height, 20);
        } else {
            EXPECT_EQ(box->OkButton, nullptr);
        }
        // Has to take the window, its children and the modal mark along, or the next case would
        // start with controls left over.
        box->Dispose();
        EXPECT_EQ(GUIModalWindow, nullptr);
        EXPECT_TRUE(GUIControls.IsEmpty()) << "the box takes its window along";
    }
}

TEST_F(GUIDialogsTest, MessageBoxButtonsCloseItWithTheirAnswer)
{
    for (const bool yes : {true, false}) {
        // A new capture for each answer. It must exist before the box, since the expected line is
        // logged while the box is created.
        TLogCapture log((dir_.Path() / "box.log").string());
        auto box = TMessageBox::Create("Delete the map?", "Confirm", TMessageBox::TYPE_YES_NO);
        // A reference to the pointer inside the box, so it is good for as long as the box is held.
        const auto& button = yes ? box->OkButton : box->CancelButton;
        // A button's place counts from the window's client area, so the window's position and the
        // client offset are added to get a point on the screen.
        const float left = box->Window->X + TWindow::ClientLeft() + button->X;
        const float top = box->Window->Y + TWindow::ClientTop() + button->Y;
        ClickAt(static_cast<int>(left) + 5, static_cast<int>(top) + 5);
        Pass();
        // The controls are gone by now, but the box object is still held here, and that is how a
        // caller reads the answer.
        EXPECT_EQ(box->Closed, 1);
        EXPECT_EQ(box->ReturnState, yes ? TMessageBox::RETURN_OK : TMessageBox::RETURN_CANCEL);
        EXPECT_TRUE(GUIControls.IsEmpty());
        EXPECT_EQ(GUIModalWindow, nullptr);
        EXPECT_TRUE(log.Contains("Creating message box(Confirm): Delete the map?"));
    }
}

TEST_F(GUIDialogsTest, ProgressAndInputBoxes)
{
    auto progress = TProgressBox::Create("Downloading", "Update");
    // The width is fixed, unlike a message box's: even this short text gets 600, and the bar takes
    // 600 - 35 = 565 of it.
    EXPECT_EQ(progress->Window->Width, 600);
    EXPECT_EQ(progress->Window->Height, ControlTextHeight("Downloading") + 90);
    EXPECT_EQ(progress->Window->CanClose, 0);
    EXPECT_EQ(progress->ProgressBar->Width, 565);
    EXPECT_EQ(progress->ProgressBar->X, 10);
    EXPECT_EQ(progress->ProgressBar->Y, 35);
    // Changes the label and the bar of the open box in place; the fraction is passed on to the bar
    // as given.
    progress->UpdateState("Unpacking", 0.5f);
    EXPECT_EQ(progress->Label->Text, "Unpacking");
    EXPECT_FLOAT_EQ(progress->ProgressBar->Value, 0.5f);
    // Removed before the input box opens, so that the later check for an empty control list speaks
    // for the input box alone.
    progress->Dispose();

    auto input = TInputBox::Create("Your name:", "Name");
    // The window is 80 wider than its prompt and the text field 35 narrower than the window, so
    // the field is 45 wider than the prompt.
    const int width = ControlTextWidth("Your name:") + 80;
    EXPECT_EQ(input->Window->Width, width);
    EXPECT_EQ(input->Window->Height, ControlTextHeight("Your name:") + 110);
    EXPECT_EQ(input->Label->Y, 5);
    EXPECT_EQ(input->InputBox->Style, TTextBox::STYLE_SINGLE_LINE);
    EXPECT_EQ(input->InputBox->Width, width - 35);
    EXPECT_EQ(GUIModalWindow, input->Window);
    const float boxX = input->Window->X + TWindow::ClientLeft() + input->InputBox->X;
    const float boxY = input->Window->Y + TWindow::ClientTop() + input->InputBox->Y;
    // The click gives the field the focus; the typed characters go nowhere without it.
    ClickAt(static_cast<int>(boxX) + 3, static_cast<int>(boxY) + 3);
    Type("Ann\r");
    Pass();
    // The return typed at the end leaves no trace in a single-line field, and it does not close
    // the box either: that takes the click on Ok below.
    EXPECT_EQ(input->InputBox->Text, "Ann");
    const float okX = input->Window->X + TWindow::ClientLeft() + input->OkButton->X;
    const float okY = input->Window->Y + TWindow::ClientTop() + input->OkButton->Y;
    ClickAt(static_cast<int>(okX) + 5, static_cast<int>(okY) + 5);
    Pass();
    EXPECT_TRUE(GUIControls.IsEmpty()) << "Ok closes the box";
    EXPECT_EQ(input->InputBox->Text, "Ann") << "the answer stays readable";
}

TEST_F(GUIDialogsTest, EveryControlFindsItsShippedPicturesAndFonts)
{
    const char* const borders[] = {
        "Window\\Border.png", "Button\\Border.png", "Button\\Border_Pressed.png", "Panel\\Border.png",
        "Scrollbar\\Border.png", "Scrollbar\\Bar_Border.png", "Scrollbar\\Button_Background.png",
        "Scrollbar\\Button_Background_Pressed.png", "Textbox\\Border.png", "ListView\\Border.png",
        "ListView\\Header_Border.png", "ListView\\Selection_Border.png", "Tabber\\Border.png",
        "Tabber\\tab_Border.png", "ComboBox\\Border.png", "Slider\\Border.png", "Slider\\Bar_Border.png"};
    for (const char* name : borders) {
        // Asserted before the size is read, so a picture that is not found ends the test with its
        // name instead of a null access.
        const auto picture = LoadGUIPicture(name);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->Width % 3, 0) << name << " is cut into three by three cells";
        EXPECT_EQ(picture->Height % 3, 0) << name;
    }
    // 21 / 3 = 7, the size of one cell.
    EXPECT_EQ(LoadGUIPicture("Window\\Border.png")->Width, 21) << "cells of 7 by 7";
    for (const char* name : {"Window\\Close.png", "ComboBox\\Icon.png", "cursor.png", "Scrollbar\\Button.png"})
        EXPECT_NE(LoadGUIPicture(name), nullptr) << name;
    for (const char* name : {"Button\\Check.png", "Button\\Radio.png"}) {
        // Cut into frames of 12 by 12, the picture has to yield exactly two, one for each state of
        // the button.
        const auto icons = LoadGUIImage(name, 12, 12);
        ASSERT_NE(icons, nullptr) << name;
        EXPECT_EQ(icons->FrameCount, 2) << name << ": off and on";
    }
    // The list itself is not used: creating a control is what loads the two fonts checked next.
    TListView::Create(0, 0, 100, 100, nullptr);
    EXPECT_NE(GUIMedia().ControlFont, nullptr);
    EXPECT_NE(GUIMedia().SmallFont, nullptr);
}

}  // namespace
