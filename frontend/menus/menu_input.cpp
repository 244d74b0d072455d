#include "frontend/menus/menu_input.h"

#include "engine/input/key_bindings.h"
#include "engine/input/key_holders.h"
#include "engine/input/key_input.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_text_box.h"
#include "platform/text.h"

namespace {

const char* const MENU_ACTIONS[] = {"up", "down", "left", "right", "fire"};

// The fixed key of a menu action: the arrows and the space bar; 0 for other actions.
int FallbackKey(const std::string& action)
{
    const std::string name = ToLower(action);
    if (name == "up") return 38;
    if (name == "down") return 40;
    if (name == "left") return 37;
    if (name == "right") return 39;
    if (name == "fire") return 32;
    return 0;
}

// A focused text box takes the keys that type: there "s" is a letter of a name, not "down".
bool TextBoxFocused() { return dynamic_cast<const TTextBoxMenuElement*>(TMenuScreen::FocusedElement.get()) != nullptr; }

}  // namespace

int GUIBindedKeyDown(const std::string& action)
{
    const TPointerButtonsWithheld noPointer;
    const TTypingKeysHeld held(TextBoxFocused());
    const int bound = static_cast<int>(BindedKeyDown(action));
    if (bound != 0) return bound;
    const int key = FallbackKey(action);
    return key != 0 ? KeyDown(key) : 0;
}

int GUIBindedKeyHit(const std::string& action)
{
    const TPointerButtonsWithheld noPointer;
    const TTypingKeysHeld held(TextBoxFocused());
    const int bound = BindedKeyHit(action);
    if (bound != 0) return bound;
    const int key = FallbackKey(action);
    return key != 0 ? KeyHit(key) : 0;
}

void PassTypingKeysToFocusedTextBox()
{
    const bool menuShown = TMenuScreen::ActiveScreen || TMenuScreen::ActiveDialog;
    SetTextBoxHoldsTypingKeys(menuShown && TextBoxFocused());
}

void MarkMenuKeysForPolling()
{
    for (const std::string action : MENU_ACTIONS) {
        KeyHit(FallbackKey(action));
        for (int code = 0; code < KEY_CODE_COUNT; ++code)
            if (IsBoundTo(code, action)) KeyHit(code);
    }
}
