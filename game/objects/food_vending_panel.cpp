/*
 * Runs the keypad screen of a snack machine: the player steers a cursor over ten buttons, types a
 * two-character code and buys the snack it names. An update either moves the cursor and handles a
 * press or, once a purchase is accepted, plays the drop and then tells the machine which snack to
 * vend. The typed code, the chosen snack and the current button are class-wide statics, and the
 * chosen snack is worked out again from the code after a press.
 */
#include "engine/console/console.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/input/key_input.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/interact_press.h"
#include "game/objects/vending_machine.h"
#include "game/objects/vending_panels.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/graphics/graphics_device.h"
#include "world/world_services.h"

#include <algorithm>

// Order matters: MoveOnKeypad treats the first nine entries as rows of three and index 9 as the
// wide bottom button, and InternalDraw measures the highlight from entry 0. A label other than "<"
// and ">" is appended to the typed code as it stands.
const TKeypadButton TFoodVendingMachineUI::KEYPAD[10] = {
    {"A", 236, 141, 14, 15}, {"B", 250, 141, 14, 15}, {"C", 264, 141, 15, 15}, {"1", 236, 155, 14, 15},
    {"2", 250, 155, 14, 15}, {"3", 264, 155, 15, 15}, {"4", 236, 169, 14, 15}, {"5", 250, 169, 14, 15},
    {"<", 264, 169, 15, 15}, {">", 236, 183, 43, 15},
};
int32_t TFoodVendingMachineUI::KeypadButton = 0;
// -1 means no snack; other values run from 0 to 14 and index SNACKS directly, so SNACKS needs an
// entry for each code from A1 to C5.
int32_t TFoodVendingMachineUI::SelectedSnack = -1;
std::string TFoodVendingMachineUI::TypedCode;

namespace {

constexpr float SNACK_SIZE = 30.0f;
constexpr const char* FOOD_PANEL = "FoodVendingMachine";

struct TFoodPanelMedia {
    std::shared_ptr<TImage> Background, Foreground, Items, Cursor, Highlight;
    std::shared_ptr<TBitmapFont> Font;
    std::shared_ptr<TSound> Fall, Hit;
};

const TFoodPanelMedia& FoodPanelMedia()
{
    // Loaded on the first call and then kept, so later frames read no files. Users test each
    // pointer for null before drawing or playing it.
    static const TFoodPanelMedia media = [] {
        const std::string folder = "pak::Bin\\Graphics\\HUD\\UI\\FoodVendingMachine\\";
        TFoodPanelMedia loaded;
        loaded.Background = LoadImage(folder + "background.png", 0);
        loaded.Foreground = LoadImage(folder + "foreground.png", 0);
        loaded.Items = LoadAnimImage(folder + "items.png", 30, 30, 1, 1, 0);
        if (loaded.Items) MidHandleImage(*loaded.Items);
        loaded.Cursor = LoadAnimImage(folder + "cursor.png", 35, 99, 1, 1, 0);
        if (loaded.Cursor) SetImageHandle(*loaded.Cursor, 13, 0);
        loaded.Highlight = LoadImage(folder + "highlight_buttons.png", 0);
        loaded.Font = LoadFont("pak::bin\\fonts\\HUD\\UI\\vendingmachine.ini");
        const std::string sounds = "pak::Bin\\Audio\\SFX\\HUD\\UI\\FoodVendingMachine\\";
        loaded.Fall = LoadSound(sounds + "fall.wav", 0);
        loaded.Hit = LoadSound(sounds + "hit.wav", 0);
        return loaded;
    }();
    return media;
}

// Moves value towards target by step, snapping from -1 (no position yet).
float ApproachCursor(float value, float target, float step)
{
    if (value == -1.0f) return target;
    // min and max stop the step at the target, so the cursor can't overshoot: from 10 towards 12
    // with step 5 gives 12.
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

}  // namespace

float TFoodVendingMachineUI::SnackRowY(int32_t snack)
{
    // Five snacks share a row: snack 7 gives 7 / 5 = 1 and so y 72. The clamp keeps an odd index
    // on one of the three rows.
    static constexpr float ROWS[3] = {9, 72, 138};
    return ROWS[std::clamp(snack / 5, 0, 2)];
}

int32_t TFoodVendingMachineUI::SnackForCode(const std::string& code)
{
    // Only a letter A to C followed by a digit 1 to 5 passes; a half-typed code or "1A" gives -1.
    // "B3" becomes 1 * 5 + 2 = 7.
    if (code.size() != 2 || code[0] < 'A' || code[0] > 'C' || code[1] < '1' || code[1] > '5') return -1;
    return (code[0] - 'A') * 5 + (code[1] - '1');
}

int32_t TFoodVendingMachineUI::MoveOnKeypad(int32_t button, const std::string& direction)
{
    // Up from the wide button goes to 7, the middle of the row above it; the top row stays put.
    if (direction == "up") button = button == 9 ? 7 : button > 2 ? button - 3 : button;
    // Down from 6, 7 or 8 gives 9 to 11, which the final clamp turns into 9. Left and right just
    // walk the index, so right from 2 goes on to 3 in the next row.
    if (direction == "down") button += 3;
    if (direction == "left") button -= 1;
    if (direction == "right") button += 1;
    return std::clamp(button, 0, 9);
}

TPanelFeedback TFoodVendingMachineUI::PressButton(int32_t button)
{
    const std::string label = KEYPAD[std::clamp(button, 0, 9)].Label;
    TPanelFeedback feedback = TPanelFeedback::Success;
    if (label == "<") {
        if (TypedCode.empty())
            feedback = TPanelFeedback::Error;
        else
            TypedCode.pop_back();
    } else if (label == ">") {
        // The sign test comes first because -1 would index SNACKS out of range. The score is only
        // compared with the price; this method takes no money.
        if (SelectedSnack < 0 || SharedScore() < SNACKS[static_cast<std::size_t>(SelectedSnack)].Price) {
            feedback = TPanelFeedback::Error;
        } else {
            _vendingItem = 1;
            _vendingItemDelta = 0;
            _vendingItemX = SnackColumnX(SelectedSnack);
            _vendingItemY = SnackRowY(SelectedSnack);
            _vendingItemScale = 1.0f;
            feedback = TPanelFeedback::Vend;
        }
    } else {
        // A third character starts a new code: "A1" followed by "B" leaves "B".
        if (TypedCode.size() >= 2) TypedCode.clear();
        TypedCode += label;
    }
    // Runs after an error or a purchase too. A purchase leaves the code alone, so the same snack
    // stays selected for the drop and the final vend.
    SelectedSnack = SnackForCode(TypedCode);
    return feedback;
}

std::string TFoodVendingMachineUI::SelectionText() const
{
    if (SelectedSnack >= 0) return SNACKS[static_cast<std::size_t>(SelectedSnack)].Name;
    return TypedCode.size() == 2 ? "Invalid Item" : "";
}

void TFoodVendingMachineUI::MoveCursor(float targetX, float targetY)
{
    const float step = CURSOR_MOVE_SPEED * WorldServices().Delta;
    _cursorX = ApproachCursor(_cursorX, targetX, step);
    _cursorY = ApproachCursor(_cursorY, targetY, step);
}

void TFoodVendingMachineUI::UpdateFallingSnack()
{
    _cursorPressed = 0;
    if (_vendingItemDelta < 0.5f) {
        _vendingItemScale += 0.0015f;
        _vendingItemY += 0.01f;
    } else {
        // The speed is 0 only before the first falling step, since the next statement raises it,
        // so the sound isn't restarted on later updates.
        if (_vendingItemYAcc == 0)
            if (const auto& fall = FoodPanelMedia().Fall) PlaySound(fall);
        _vendingItemYAcc = std::min(5.5f, _vendingItemYAcc + 0.035f);
        _vendingItemY += _vendingItemYAcc;
        if (_vendingItemY > 200 && _vendingItemPlayedHit == 0) {
            _vendingItemPlayedHit = 1;
            if (const auto& hit = FoodPanelMedia().Hit) PlaySound(hit);
        }
        // The vend waits until the snack has dropped past 300. If the machine is gone by then,
        // lock() gives null and the panel just closes.
        if (_vendingItemY > 300) {
            _vendingItem = 0;
            if (const auto machine = VendingMachine.lock()) machine->InvokeVendItem(SelectedSnack);
            Close();
        }
    }
    _vendingItemDelta += VENDING_ITEM_DELTA_INC * WorldServices().Delta;
}

void TFoodVendingMachineUI::InternalUpdate()
{
    if (_vendingItem == 1) {
        // During a drop the cursor moves to the snack's column, and the return skips the keypad
        // and CloseOnEscape, so no press here can change the selection before it is vended.
        MoveCursor(_vendingItemX + SNACK_SIZE / 2, 211);
        UpdateFallingSnack();
        return;
    }
    const TKeypadButton& current = KEYPAD[KeypadButton];
    MoveCursor(current.X + current.Width / 2, current.Y + current.Height / 2);

    const int32_t up = BindedKeyDown("up") != 0, down = BindedKeyDown("down") != 0;
    const int32_t left = BindedKeyDown("left") != 0, right = BindedKeyDown("right") != 0;
    if (up == 1 && _lastUpState == 0) KeypadButton = MoveOnKeypad(KeypadButton, "up");
    if (down == 1 && _lastDownState == 0) KeypadButton = MoveOnKeypad(KeypadButton, "down");
    if (left == 1 && _lastLeftState == 0) KeypadButton = MoveOnKeypad(KeypadButton, "left");
    if (right == 1 && _lastRightState == 0) KeypadButton = MoveOnKeypad(KeypadButton, "right");

    if (UntakenInteractHeld()) {
        // _cursorPressed is both the pressed look and a latch: a held key presses one button once,
        // until it is released.
        if (_cursorPressed == 0) PlayPanelFeedback(PressButton(KeypadButton), FOOD_PANEL);
        _cursorPressed = 1;
    } else {
        _cursorPressed = 0;
    }
    CloseOnEscape();
    _lastUpState = up, _lastDownState = down, _lastLeftState = left, _lastRightState = right;
}

void TFoodVendingMachineUI::InternalDraw()
{
    TGraphicsDevice& device = CurrentGraphics();
    const auto& media = FoodPanelMedia();
    // The layout is 320 wide: on a 1280 pixel screen s is 4, and a button at x 236 lands at 944.
    // Only x is stretched; y is passed as it stands.
    const float s = static_cast<float>(GraphicsWidth()) / 320.0f;
    const bool opened = State == STATE_OPENED;
    device.SetScale(1, 1);
    device.SetAlpha(Alpha);
    device.SetColor(255, 255, 255);
    if (media.Background) DrawImageRect(*media.Background, X, Y, Width, Height, 0);
    if (opened && media.Items) {
        for (int32_t snack = 0; snack < static_cast<int32_t>(SNACKS.size()); ++snack)
            DrawImage(*media.Items, s * (SnackColumnX(snack) + SNACK_SIZE / 2), SnackRowY(snack) + SNACK_SIZE / 2, snack);
        if (_vendingItem == 1 && SelectedSnack >= 0) {
            device.SetScale(_vendingItemScale, _vendingItemScale);
            DrawImage(*media.Items, s * (_vendingItemX + SNACK_SIZE / 2), _vendingItemY + SNACK_SIZE / 2, SelectedSnack);
            device.SetScale(1, 1);
        }
    }
    if (media.Foreground) DrawImageRect(*media.Foreground, X, Y, Width, Height, 0);
    if (!opened) return;

    const TKeypadButton& button = KEYPAD[KeypadButton];
    if (_cursorPressed == 1 && media.Highlight) {
        device.SetScale(s, 1);
        // The source part is measured from button 0: "5" at 250, 169 takes its piece from 14, 28.
        DrawImagePart(*media.Highlight, s * button.X, button.Y, button.X - KEYPAD[0].X, button.Y - KEYPAD[0].Y,
                      button.Width, button.Height, 0);
        device.SetScale(1, 1);
    }
    if (TConsole::_font) {
        TBitmapFont& font = *TConsole::_font;
        device.SetColor(79, 217, 38);
        if (SelectedSnack >= 0) {
            const TSnack& snack = SNACKS[static_cast<std::size_t>(SelectedSnack)];
            DrawText(WordWrap(snack.Name, 60, font), 227 * s, 19, font, 0);
            DrawText(std::to_string(snack.DurationSeconds) + " secs", 227 * s, 65, font, 0);
            if (SharedScore() < snack.Price) device.SetColor(217, 79, 38);
            DrawText("$" + std::to_string(snack.Price), 227 * s, 79, font, 0);
        } else if (!SelectionText().empty()) {
            DrawText(SelectionText(), 227 * s, 19, font, 0);
        }
        device.SetColor(255, 255, 255);
    }
    if (media.Cursor) {
        const auto& local = CurrentNetwork().LocalClient;
        // The frame follows the client's id but stops at the last one: id 5 with four frames gives
        // 3. Without a local client it is 0.
        const int frame = local ? std::clamp(local->_id, 0, std::max(0, media.Cursor->FrameCount - 1)) : 0;
        DrawImage(*media.Cursor, s * _cursorX, _cursorY - (_cursorPressed == 1 ? 2.0f : 0.0f), frame);
    }
    if (media.Font) DrawText(TypedCode, 238 * s, 113, *media.Font, 0);
}
