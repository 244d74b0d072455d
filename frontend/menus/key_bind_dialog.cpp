/*
 * Watches the key states while the box is open and closes it with the code it finds. Nothing is
 * read until the opening animation is done. The first update after that notes which joystick
 * inputs are already deflected, and those are passed over until they come back once.
 */
#include "frontend/menus/key_bind_dialog.h"

#include "engine/input/key_input.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_screen.h"

#include <cmath>

namespace {

constexpr float PRESSED_THRESHOLD = 0.5f;

// The absolute value lets an axis count in both directions: -0.8 is pressed, exactly 0.5 is not.
bool Pressed(int code) { return std::fabs(GetKeyState(code)) > PRESSED_THRESHOLD; }

}  // namespace

Ref<TMessageBoxKeyBindDialog> TMessageBoxKeyBindDialog::CreateKeyBindDialog(const std::string& text,
                                                                            const std::string& title)
{
    auto dialog = std::make_shared<TMessageBoxKeyBindDialog>();
    dialog->Prepare(text, title, {"Ok"}, 1);
    dialog->Show();
    FlushKeys();
    return dialog;
}

int TMessageBoxKeyBindDialog::Update(float amount, float x, float y, float w, float h)
{
    if (amount >= 1 && Closing == 0) {
        if (!_restingKeysTaken) {
            _restingKeysTaken = true;
            // Starts at the first joystick code, so keys below it are never held back.
            for (int code = FIRST_JOY_KEY; code < KEY_CODE_COUNT; ++code) _restingKeys[code] = Pressed(code);
        }
        for (int code = 0; code < KEY_CODE_COUNT; ++code) {
            const bool pressed = Pressed(code);
            // An axis resting at 0.9 is skipped while it stays there; the update that sees it at
            // 0.2 clears its mark, and a later push counts.
            if (_restingKeys[code]) {
                _restingKeys[code] = pressed;
                continue;
            }
            if (pressed) Key = code;
        }
        // Code 0 means that nothing was pressed yet, so the box stays open.
        if (Key != 0) Finish();
    }
    return TMessageBoxMenuDialog::Update(amount, x, y, w, h);
}
