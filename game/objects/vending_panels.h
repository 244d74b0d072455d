#pragma once
// The panels the vending machines open on the buyer's own machine. The soda panel is a column
// of four buttons; the food panel a keypad on which the buyer types a snack's code ("B2") and
// then watches the snack fall before the purchase is sent. What is selected and typed is kept
// for the class, so a panel opens again where the last one was left.
#include "game/in_game_ui.h"

#include <cstdint>
#include <memory>
#include <string>

class TFoodVendingMachine;
class TSodaVendingMachine;

// What a key press on a panel sounds like.
enum class TPanelFeedback { None, Success, Error, Vend };

class TSodaVendingMachineUI : public TInGameUI {
public:
    static constexpr float CURSOR_MOVE_SPEED = 3.0f;
    // Class-wide: the selected soda and the cursor's height (-1: snap to the selection).
    static int32_t SelectedSoda;
    static float CursorY;

    int32_t _lastUpState = 0, _lastDownState = 0;
    int32_t _cursorPressed = 0;
    // The press in progress sent a vend: its release closes the panel.
    int32_t _pressSentVend = 0;
    std::weak_ptr<TSodaVendingMachine> VendingMachine;

    static float CursorTargetY(int32_t soda) { return static_cast<float>(soda) * 57.0f + 32.0f; }
    void InternalUpdate() override;
    void InternalDraw() override;

private:
    TPanelFeedback Press();
};

struct TKeypadButton {
    const char* Label;
    float X, Y, Width, Height;
};

class TFoodVendingMachineUI : public TInGameUI {
public:
    static constexpr float CURSOR_MOVE_SPEED = 3.0f;
    static constexpr float VENDING_ITEM_DELTA_INC = 0.01f;
    static const TKeypadButton KEYPAD[10];
    // Class-wide: the keypad button under the cursor, the selected snack (-1: none) and the
    // code typed so far.
    static int32_t KeypadButton;
    static int32_t SelectedSnack;
    static std::string TypedCode;

    float _cursorY = -1.0f, _cursorX = -1.0f;
    int32_t _lastUpState = 0, _lastDownState = 0, _lastLeftState = 0, _lastRightState = 0;
    int32_t _cursorPressed = 0;
    std::weak_ptr<TFoodVendingMachine> VendingMachine;
    int32_t _vendingItem = 0;  // 1 while a bought snack falls
    float _vendingItemDelta = 0;
    float _vendingItemX = 0, _vendingItemY = 0, _vendingItemYAcc = 0;
    float _vendingItemScale = 1.0f;
    int32_t _vendingItemPlayedHit = 0;

    // A snack's place behind the glass, in panel pixels (x unscaled).
    static float SnackColumnX(int32_t snack) { return static_cast<float>(snack % 5) * 33.0f + 32.0f; }
    static float SnackRowY(int32_t snack);
    // The snack a code names ("A1" to "C5"), or -1.
    static int32_t SnackForCode(const std::string& code);
    // Presses the keypad button: edits the code, or starts the selected snack falling.
    TPanelFeedback PressButton(int32_t button);
    // The keypad button after a direction key ("up", "down", "left" or "right").
    static int32_t MoveOnKeypad(int32_t button, const std::string& direction);
    // The lines beside the keypad: name, duration and price of the selection, or "Invalid Item".
    std::string SelectionText() const;

    void InternalUpdate() override;
    void InternalDraw() override;

private:
    void UpdateFallingSnack();
    void MoveCursor(float targetX, float targetY);
};

// Plays a panel's sound for the feedback (nothing for none).
void PlayPanelFeedback(TPanelFeedback feedback, const char* panelFolder);
