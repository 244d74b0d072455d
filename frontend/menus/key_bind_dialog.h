#pragma once
// A message box that waits for the next key, mouse button or joystick input and closes
// with its code in Key (the highest of several at once). It cannot be dismissed without
// binding something.
#include "engine/input/key_codes.h"
#include "frontend/menus/message_box_dialog.h"

#include <array>

class TMessageBoxKeyBindDialog : public TMessageBoxMenuDialog {
public:
    int Key = 0;

    static Ref<TMessageBoxKeyBindDialog> CreateKeyBindDialog(const std::string& text, const std::string& title);
    int Update(float amount, float x, float y, float w, float h) override;

private:
    // Joystick pseudo-keys already beyond the threshold when the dialog finished opening: a
    // trigger or axis resting there is not a choice, until it has come back.
    std::array<bool, KEY_CODE_COUNT> _restingKeys{};
    bool _restingKeysTaken = false;
};
