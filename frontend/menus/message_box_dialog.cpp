/*
 * Shows a box with a text and a row of choices, and reports the chosen one as an event. Create
 * prepares the box and hands it to TMenuScreen, which then calls Update and Render with an amount
 * that grows to 1 and, on closing, shrinks again. Render works out the whole layout from the texts
 * and that amount each time, so nothing needs refreshing when the selection changes. Finish posts
 * the result and starts the closing, after which Update ignores keys.
 */
#include "frontend/menus/message_box_dialog.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_screen.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

Ref<TMessageBoxMenuDialog> TMessageBoxMenuDialog::Create(const std::string& text, const std::string& title,
                                                         const std::vector<std::string>& choices, int border)
{
    auto dialog = std::make_shared<TMessageBoxMenuDialog>();
    dialog->Prepare(text, title, choices, border);
    dialog->Show();
    return dialog;
}

void TMessageBoxMenuDialog::Prepare(const std::string& text, const std::string& title,
                                    const std::vector<std::string>& choices, int border)
{
    Text = text;
    Title = title;
    // At least one choice must remain, because Render divides by their number.
    Choices = choices.empty() ? std::vector<std::string>{"Ok"} : choices;
    BorderImage = border == 1 ? MenuMedia().BoxInactive : MenuMedia().BoxActive;
}

int TMessageBoxMenuDialog::Show()
{
    // shared_from_this needs a Ref that already owns the box, so Show cannot run from a
    // constructor; Create calls it after make_shared.
    TMenuScreen::ShowDialog(std::static_pointer_cast<TMenuElement>(shared_from_this()));
    return 0;
}

int TMessageBoxMenuDialog::Render(float amount, float, float, float, float)
{
    auto& device = CurrentGraphics();
    const int gw = GraphicsWidth(), gh = GraphicsHeight();
    const int minWidth = static_cast<int>(gw / 1.5), minHeight = static_cast<int>(gh / 2.5);
    const std::string wrapped = MenuMedia().Font ? WordWrap(Text, minWidth, *MenuMedia().Font) : Text;
    const int textHeight = MenuTextHeight(wrapped);
    const float gadgets = DialogGadgetsHeight();
    // Adds up the text, the gadgets if there are any and one line for the choices, with DIALOG_GAP
    // between these parts.
    const float content = static_cast<float>(textHeight) + (gadgets > 0 ? DIALOG_GAP + gadgets : 0) + DIALOG_GAP +
                          static_cast<float>(MenuTextHeight(" "));
    // The 16 is a margin of 8 on each side. The box grows from the centre: with gw 800 and a short
    // text it is 549 wide at full size, and at amount 0.5 it is 274.5 wide and starts at x 262.75.
    const float w = static_cast<float>(std::max(MenuTextWidth(wrapped), minWidth) + 16) * amount;
    const float h = (std::max(content, static_cast<float>(minHeight)) + 16) * amount;
    const float x = static_cast<float>(gw / 2) - w / 2, y = static_cast<float>(gh / 2) - h / 2;
    _textBottom = y + 8 + static_cast<float>(textHeight) * amount;

    device.SetColor(255, 255, 255);
    DrawMenuPanel(BorderImage, x, y, w, h);
    // The scale stays set on the device, so it goes back to 1 before the gadgets draw; they are
    // given the amount instead.
    device.SetScale(amount, amount);
    DrawMenuText(wrapped, x + 8, y + 8);
    device.SetScale(1, 1);
    RenderDialogGadgets(amount, x, y, w, h);

    // The choices sit in equal slots of their total width.
    int total = -40;
    // Starting at -40 takes off the gap after the last choice: texts 20 and 60 wide give 120, so
    // each slot is 60 and the texts start 0 and 60 from the row's left edge.
    for (const auto& choice : Choices) total += MenuTextWidth(choice) + 40;
    const int rowWidth = static_cast<int>(static_cast<float>(total) * amount);
    const int rowHeight = static_cast<int>(static_cast<float>(MenuTextHeight(" ")) * amount);
    const float slot = static_cast<float>(rowWidth / static_cast<int>(Choices.size()));
    device.SetScale(amount, amount);
    for (int j = 0; j < static_cast<int>(Choices.size()); ++j) {
        const float cx = x + w / 2 - static_cast<float>(rowWidth / 2) + slot * static_cast<float>(j);
        const float cy = y + h - static_cast<float>(rowHeight) - 8;
        DrawMenuText(Choices[j], cx, cy);
        // Waits for full size, since the choices move while the box grows. A selection changed in
        // Update moves the cursor at the next Render.
        if (j == SelectedIndex && amount >= 1) TMenuScreen::MoveCursorTo(cx - 3, cy + static_cast<float>(rowHeight) / 2);
    }
    device.SetScale(1, 1);
    return 0;
}

int TMessageBoxMenuDialog::RenderDialogGadgets(float, float, float, float, float) { return 0; }

int TMessageBoxMenuDialog::Update(float amount, float, float, float, float)
{
    // A closed box takes no more input: the key that closed it may still count as hit in the
    // closing half's first update, which would close it (and answer) a second time.
    if (amount < 1 || Closing == 1) return 0;
    const int count = static_cast<int>(Choices.size());
    if (count > 1) {
        if (GUIBindedKeyHit("left")) {
            // With three choices, left from 0 goes to 2, and right from 2 goes to 0. A lone choice
            // ignores both keys.
            SelectedIndex = SelectedIndex <= 0 ? count - 1 : SelectedIndex - 1;
            PlayMenuSound(MenuMedia().Click);
        } else if (GUIBindedKeyHit("right")) {
            SelectedIndex = SelectedIndex >= count - 1 ? 0 : SelectedIndex + 1;
            PlayMenuSound(MenuMedia().Click);
        }
    }
    // Unless CanClose is 1, the fire key leaves the box open.
    if (CanClose == 1 && GUIBindedKeyHit("fire")) Finish();
    return 0;
}

// Does not look at Closing itself; Update does that, so another caller must check it or the result
// is posted twice.
void TMessageBoxMenuDialog::Finish()
{
    PostMenuEvent(MENU_EVENT_DIALOG_RESULT, shared_from_this(), SelectedIndex);
    TMenuScreen::CloseDialog();
    Closing = 1;
}
