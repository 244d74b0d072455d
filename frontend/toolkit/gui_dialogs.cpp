/*
 * Sizes three dialogs to their text, builds each around a modal window, and closes the message and
 * input boxes once a button's State is 1. BuildDialog sets the resolution in which text and window
 * are measured, and OpenCentredWindow has to run before the labels and buttons, which take the new
 * window as their parent. A dialog and its window are separate top-level controls, so the dialog
 * polls the buttons in its own update.
 */
#include "frontend/toolkit/gui_dialogs.h"

#include "engine/graphics/graphics_setup.h"
#include "engine/log.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/toolkit/gui_button.h"
#include "frontend/toolkit/gui_label.h"
#include "frontend/toolkit/gui_media.h"
#include "frontend/toolkit/gui_panel.h"
#include "frontend/toolkit/gui_text_box.h"
#include "frontend/toolkit/gui_window.h"

#include <algorithm>

namespace {

constexpr int DIALOG_BUTTON_WIDTH = 50;
constexpr int DIALOG_BUTTON_HEIGHT = 20;
constexpr int DIALOG_BUTTON_ROW_FROM_BOTTOM = 65;
// The widest a dialog grows, as a share of the window.
constexpr double DIALOG_MAX_WIDTH_SHARE = 0.75;

int WidestDialog() { return static_cast<int>(GraphicsWidth() * DIALOG_MAX_WIDTH_SHARE); }

Ref<TButton> DialogButton(const std::string& text, int x, int height, const Ref<TWindow>& window)
{
    return TButton::Create(text, static_cast<float>(x), static_cast<float>(height - DIALOG_BUTTON_ROW_FROM_BOTTOM),
                           DIALOG_BUTTON_WIDTH, DIALOG_BUTTON_HEIGHT, window, TButton::STYLE_PUSH);
}

// Builds a dialog in the window resolution, as its window is drawn, and goes back after.
template <class T, class Build>
Ref<T> BuildDialog(Build&& build)
{
    UseWindowResolution();
    // With no parent and no size the dialog draws nothing of its own but still gets updates from
    // TGUIManager. It joins GUIControls before build adds the window.
    auto dialog = PlaceControl(std::make_shared<T>(), 0, 0, 0, 0, nullptr);
    build(*dialog);
    UseMenuResolution();
    return dialog;
}

}  // namespace

void TDialogControl::OpenCentredWindow(const std::string& title, int width, int height)
{
    Window = TWindow::Create(title, static_cast<float>(GraphicsWidth() / 2 - width / 2),
                             static_cast<float>(GraphicsHeight() / 2 - height / 2), width, height, nullptr);
    Window->BeginModel();
}

void TDialogControl::Dispose()
{
    // The window has no parent, so the child walk in TControl::Dispose would leave it open.
    if (Window) Window->Dispose();
    TControl::Dispose();
}

Ref<TMessageBox> TMessageBox::Create(const std::string& text, const std::string& title, int type)
{
    return BuildDialog<TMessageBox>([&](TMessageBox& box) {
        const int textWidth = ControlTextWidth(text);
        // With 600 as the widest, text 200 wide gives a box of 235, while text 700 wide gives 600
        // and is wrapped at 590. A width unequal to textWidth + 35 means that the cap applied.
        const int width = std::min(textWidth + 35, WidestDialog());
        std::string shown = text;
        if (width != textWidth + 35 && GUIMedia().ControlFont) shown = WordWrap(text, width - 10, *GUIMedia().ControlFont);
        // Text 20 high with buttons gives 110: the label covers 10 to 30 and the buttons start at
        // 110 - 65 = 45.
        const int height = ControlTextHeight(shown) + (type != TYPE_NO_BUTTONS ? 90 : 70);
        box.OpenCentredWindow(title, width, height);
        box.Label = TLabel::Create(shown, 10, 10, box.Window);
        if (type == TYPE_OK) {
            box.OkButton = DialogButton("Ok", width / 2 - 25, height, box.Window);
        } else if (type == TYPE_YES_NO) {
            box.OkButton = DialogButton("Yes", width / 2 - 55, height, box.Window);
            box.CancelButton = DialogButton("No", width / 2 + 5, height, box.Window);
        }
        Log("Creating message box(" + title + "): " + text, 3);
    });
}

void TMessageBox::Update(float x, float y)
{
    const bool ok = OkButton && OkButton->State == 1;
    const bool cancel = CancelButton && CancelButton->State == 1;
    if (ok || cancel) {
        // ReturnState already starts as RETURN_OK, so Closed is what shows that a button was
        // pressed. Both are set before Dispose, and the return keeps the disposed box from
        // updating its children.
        ReturnState = ok ? RETURN_OK : RETURN_CANCEL;
        Closed = 1;
        Dispose();
        return;
    }
    UpdateChildren(x, y);
}

Ref<TProgressBox> TProgressBox::Create(const std::string& text, const std::string& title)
{
    return BuildDialog<TProgressBox>([&](TProgressBox& box) {
        const int width = WidestDialog();
        std::string shown = text;
        if (ControlTextWidth(text) > width - 35 && GUIMedia().ControlFont)
            shown = WordWrap(text, width, *GUIMedia().ControlFont);
        const int height = ControlTextHeight(shown) + 90;
        box.OpenCentredWindow(title, width, height);
        box.Window->CanClose = 0;
        box.Label = TLabel::Create(shown, 10, 10, box.Window);
        box.ProgressBar = TProgressBar::Create(10, 35, width - 35, 20, box.Window);
    });
}

void TProgressBox::UpdateState(const std::string& text, float progress)
{
    // Needs the Label and ProgressBar that Create makes. New text is neither wrapped nor given
    // more room; the bar clamps progress when it draws.
    Label->Text = text;
    ProgressBar->Value = progress;
}

Ref<TInputBox> TInputBox::Create(const std::string& text, const std::string& title)
{
    return BuildDialog<TInputBox>([&](TInputBox& box) {
        const int width = std::min(ControlTextWidth(text), WidestDialog()) + 80;
        const int height = ControlTextHeight(text) + 110;
        box.OpenCentredWindow(title, width, height);
        box.Label = TLabel::Create(text, 10, 5, box.Window);
        // The text box covers 25 to 45 and the button starts at the text height + 110 - 65, so the
        // button stays below it.
        box.InputBox = TTextBox::Create(10, 25, width - 35, 20, box.Window, TTextBox::STYLE_SINGLE_LINE);
        box.OkButton = DialogButton("Ok", width / 2 - 25, height, box.Window);
    });
}

void TInputBox::Update(float x, float y)
{
    if (OkButton && OkButton->State == 1) {
        Dispose();
        return;
    }
    UpdateChildren(x, y);
}
