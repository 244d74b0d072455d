/*
 * Runs a message box that carries one line of text entry above its choices. The factory prepares
 * and shows the box, and showing it builds the text box. Each update then moves the selection,
 * derives from it the chosen index and whether the box may close, and only after that hands over
 * to the base dialog. Drawing sets the text box's rectangle from the dialog's current one, and the
 * update works with the rectangle the last drawing left.
 */
#include "frontend/menus/input_dialog.h"

#include "engine/input/key_holders.h"
#include "engine/input/key_input.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_screen.h"

#include <algorithm>
#include <utility>

namespace {

// Makes the element the focused one for the scope (so it shows and acts focused), then
// puts the previous one back.
class TBorrowedFocus {
public:
    explicit TBorrowedFocus(Ref<TMenuElement> element) : previous_(std::exchange(TMenuScreen::FocusedElement, std::move(element))) {}
    ~TBorrowedFocus() { TMenuScreen::FocusedElement = std::move(previous_); }
    TBorrowedFocus(const TBorrowedFocus&) = delete;
    TBorrowedFocus& operator=(const TBorrowedFocus&) = delete;

private:
    Ref<TMenuElement> previous_;
};

}  // namespace

Ref<TMessageBoxInputDialog> TMessageBoxInputDialog::CreateInputDialog(const std::string& text, const std::string& title)
{
    auto dialog = std::make_shared<TMessageBoxInputDialog>();
    dialog->Prepare(text, title, {"Ok", "Cancel"}, 1);
    dialog->Show();
    FlushKeys();
    return dialog;
}

int TMessageBoxInputDialog::Show()
{
    // Built before the base shows the dialog; its size stays zero until the first drawing places
    // it.
    InputBox = TTextBoxMenuElement::Create(0, 0, 0, 0, nullptr);
    return TMessageBoxMenuDialog::Show();
}

int TMessageBoxInputDialog::RenderDialogGadgets(float amount, float x, float y, float w, float h)
{
    if (!InputBox) return 0;
    InputBox->X = x + 20;
    // In the middle of the box, unless the text reaches down there.
    InputBox->Y = std::max(y + h / 2 - 8, _textBottom + DIALOG_GAP * amount);
    InputBox->Width = w - 40;
    // Grows with the opening animation: at amount 0.5 the line is 8 high.
    InputBox->Height = 16 * amount;
    if (InputBox->Width <= 0 || InputBox->Height <= 0) return 0;
    if (SelectedGadget == 0) {
        TBorrowedFocus focus(InputBox);
        InputBox->Render(1, InputBox->X, InputBox->Y, InputBox->Width, InputBox->Height);
    } else {
        InputBox->Render(1, InputBox->X, InputBox->Y, InputBox->Width, InputBox->Height);
    }
    return 0;
}

int TMessageBoxInputDialog::Update(float amount, float x, float y, float w, float h)
{
    if (!InputBox) return 0;
    if (SelectedGadget == 0) {
        TBorrowedFocus focus(InputBox);
        InputBox->Update(1, InputBox->X, InputBox->Y, InputBox->Width, InputBox->Height);
    }
    const int choices = static_cast<int>(Choices.size());
    {
        // The keys that type belong to the input line while it is selected.
        const TTypingKeysHeld held(SelectedGadget == 0);
        // The selection runs from 0 to the number of choices and wraps at both ends: with "Ok" and
        // "Cancel", up from the text box (0) goes to 2, and down from 2 goes back to 0.
        if (GUIBindedKeyHit("up") || GUIBindedKeyHit("left"))
            SelectedGadget = SelectedGadget <= 0 ? choices : SelectedGadget - 1;
        else if (GUIBindedKeyHit("down") || GUIBindedKeyHit("right"))
            SelectedGadget = SelectedGadget >= choices ? 0 : SelectedGadget + 1;
    }
    // Gadget 1 gives index 0 and gadget 2 index 1. The text box gives index 0 as well, so CanClose
    // is what tells it from "Ok".
    SelectedIndex = std::max(0, SelectedGadget - 1);
    CanClose = SelectedGadget > 0 ? 1 : 0;
    TMessageBoxMenuDialog::Update(amount, x, y, w, h);
    if (SelectedGadget == 0) InputBox->Focus();
    Value = InputBox->Text;
    return 0;
}
