/*
 * Edits one line of UTF-8 text. While the box has the focus, Update drains the character queue
 * into TakeCharacter, which changes Text, escapes it and posts the event. There is no caret: new
 * characters join at the end and backspace takes the last one.
 */
#include "frontend/menus/menu_text_box.h"

#include "engine/graphics/text_tags.h"
#include "engine/input/key_holders.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_screen.h"
#include "platform/input/input_device.h"
#include "platform/text.h"

namespace {

constexpr int CHARACTER_BACKSPACE = 8;
constexpr int CHARACTER_LINE_FEED = 10;
constexpr int CHARACTER_RETURN = 13;
constexpr int CHARACTER_DELETE = 127;

// Works on code points, since cutting one byte off a character of several bytes would leave broken
// UTF-8. An empty text stays empty.
void DropLastCharacter(std::string& text)
{
    std::u32string points = Utf8ToCodePoints(text);
    if (points.empty()) return;
    points.pop_back();
    text = CodePointsToUtf8(points);
}

}  // namespace

Ref<TTextBoxMenuElement> TTextBoxMenuElement::Create(float x, float y, float w, float h, TMenuScreen* screen)
{
    return PlaceMenuElement(std::make_shared<TTextBoxMenuElement>(), x, y, w, h, screen);
}

int TTextBoxMenuElement::Render(float, float x, float y, float w, float h)
{
    DrawMenuPanel(IsFocused() ? MenuMedia().InputActive : MenuMedia().InputInactive, x, y, w, h);
    ClipMenuDrawing(x + 1, y - 2, w - 2, h + 4);
    // Counts code points, so a two-byte character shows as one star.
    DrawMenuTextCentred(Masked == 1 ? std::string(Utf8ToCodePoints(Text).size(), '*') : Text, x, y, w, h);
    ResetMenuClip();
    return 0;
}

int TTextBoxMenuElement::Update(float amount, float, float, float, float)
{
    // What is typed while the console is open or opening is the console's.
    if (amount < 1 || ConsoleHoldsKeys()) return 0;
    // Enter may move the focus away, and the rest of the queue with it.
    while (IsFocused())
        if (const int character = CurrentInput().GetChar())
            TakeCharacter(character);
        else
            break;
    return 0;
}

void TTextBoxMenuElement::TakeCharacter(int character)
{
    // Backspace, line feed and return are below 32 too, so they must be tested before the branch
    // that drops control characters.
    if (character == CHARACTER_BACKSPACE) {
        DropLastCharacter(Text);
    } else if (character == CHARACTER_LINE_FEED || character == CHARACTER_RETURN) {
        if (ShiftFocusOnEnter == 1)
            TMenuScreen::FocusNextItem(1);
        else
            PostMenuEvent(MENU_EVENT_SUBMIT, shared_from_this());
    } else if (character < 32 || character == CHARACTER_DELETE) {
        // Other control keys (Tab, Escape) would only leave invisible characters in names.
        return;
    } else {
        AppendUtf8(Text, static_cast<char32_t>(character));
    }
    // Enter and a backspace on an empty text also get here, so they post MENU_EVENT_ACTION and
    // play the sound as well; with ShiftFocusOnEnter 0, MENU_EVENT_SUBMIT comes first. The whole
    // text is escaped each time, not just the new character.
    Text = EscapeBBCode(Text);
    PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    PlayMenuSound(MenuMedia().Char);
}
