/*
 * Runs the soda machine's buying panel: the up and down keys pick a soda, interact buys it, and
 * letting go after a purchase closes the panel. Each update moves the selection first, then slides
 * the cursor towards it and handles interact last, so a press buys the soda chosen in that same
 * update. Selection and cursor position are static, so they outlive a single opening of the panel.
 * Drawing reads the same state and repeats the price test of the purchase to mark sodas that cost
 * too much.
 */
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/input/key_input.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/interact_press.h"
#include "game/objects/vending_machine.h"
#include "game/objects/vending_panels.h"
#include "platform/graphics/graphics_device.h"
#include "world/world_services.h"

#include <map>
#include <utility>

// Used unchecked as an index into SODAS, so it must stay between 0 and the table's size minus one;
// the wrapping in InternalUpdate keeps it there.
int32_t TSodaVendingMachineUI::SelectedSoda = 0;
// -1 means not placed yet: the first update then puts the cursor straight on its target instead of
// sliding it there.
float TSodaVendingMachineUI::CursorY = -1.0f;

namespace {

struct TSodaPanelImages {
    std::shared_ptr<TImage> Background, PressedButtons, OffPip, Cursor;
};

const TSodaPanelImages& SodaPanelImages()
{
    // Loaded once, on the first draw. An image that failed to load stays null from then on, which
    // is why InternalDraw tests each one.
    static const TSodaPanelImages images = [] {
        const std::string folder = "pak::Bin\\Graphics\\HUD\\UI\\SodaVendingMachine\\";
        TSodaPanelImages loaded;
        loaded.Background = LoadImage(folder + "background.png", 0);
        loaded.PressedButtons = LoadAnimImage(folder + "pressed_buttons.png", 121, 50, 1, 1, 0);
        loaded.OffPip = LoadImage(folder + "off_pip.png", 0);
        loaded.Cursor = LoadImage(folder + "cursor.png", 0);
        return loaded;
    }();
    return images;
}

}  // namespace

void PlayPanelFeedback(TPanelFeedback feedback, const char* panelFolder)
{
    static std::map<std::pair<std::string, TPanelFeedback>, std::shared_ptr<TSound>> sounds;
    const char* name = feedback == TPanelFeedback::Success ? "success.wav"
                       : feedback == TPanelFeedback::Error ? "error.wav"
                       : feedback == TPanelFeedback::Vend  ? "vend.wav"
                                                           : nullptr;
    if (!name) return;
    // Each pair of folder and feedback is loaded on first use and kept. A load that gave null
    // leaves an empty entry, so the next call tries again.
    auto& sound = sounds[{panelFolder, feedback}];
    if (!sound) sound = LoadSound(std::string("pak::Bin\\Audio\\SFX\\HUD\\UI\\") + panelFolder + "\\" + name, 0);
    if (sound) PlaySound(sound);
}

TPanelFeedback TSodaVendingMachineUI::Press()
{
    const auto machine = VendingMachine.lock();
    const TSoda& soda = SODAS[static_cast<std::size_t>(SelectedSoda)];
    if (!machine || SharedScore() < soda.Price) return TPanelFeedback::Error;
    machine->InvokeVendItem(SelectedSoda);
    // Remembered until interact is released, because by then the score may no longer tell whether
    // this press bought anything.
    _pressSentVend = 1;
    return TPanelFeedback::Success;
}

void TSodaVendingMachineUI::InternalUpdate()
{
    const int32_t up = BindedKeyDown("up") != 0 ? 1 : 0;
    const int32_t down = BindedKeyDown("down") != 0 ? 1 : 0;
    const int32_t count = static_cast<int32_t>(SODAS.size());
    // Only the change from up to down counts, so a held key moves one step. Adding count first
    // avoids a negative remainder: with 4 sodas, up from 0 gives (0 + 4 - 1) % 4 = 3.
    if (up == 1 && _lastUpState == 0) SelectedSoda = (SelectedSoda + count - 1) % count;
    if (down == 1 && _lastDownState == 0) SelectedSoda = (SelectedSoda + 1) % count;

    const float target = CursorTargetY(SelectedSoda);
    const float step = CURSOR_MOVE_SPEED * WorldServices().Delta;
    if (CursorY == -1.0f)
        CursorY = target;
    else if (CursorY < target)
        CursorY = std::min(target, CursorY + step);
    else if (CursorY > target)
        CursorY = std::max(target, CursorY - step);

    if (UntakenInteractHeld()) {
        // _cursorPressed is still 0 only in the first update of a press, so holding interact buys
        // once.
        if (_cursorPressed == 0) PlayPanelFeedback(Press(), "SodaVendingMachine");
        _cursorPressed = 1;
    } else {
        // The release after a press that bought closes the panel, whatever the score is by now.
        if (_cursorPressed == 1 && _pressSentVend == 1) {
            PlayPanelFeedback(TPanelFeedback::Vend, "SodaVendingMachine");
            Close();
        }
        _cursorPressed = 0;
        _pressSentVend = 0;
    }
    CloseOnEscape();
    _lastUpState = up;
    _lastDownState = down;
}

void TSodaVendingMachineUI::InternalDraw()
{
    TGraphicsDevice& device = CurrentGraphics();
    const auto& images = SodaPanelImages();
    device.SetScale(1, 1);
    device.SetAlpha(Alpha);
    device.SetColor(255, 255, 255);
    if (images.Background) DrawImageRect(*images.Background, X, Y, Width, Height, 0);
    if (State != STATE_OPENED) return;
    const float s = static_cast<float>(GraphicsWidth()) / 320.0f;
    device.SetScale(s, 1);
    if (_cursorPressed == 1 && images.PressedButtons)
        DrawImage(*images.PressedButtons, 162 * s, SODAS[static_cast<std::size_t>(SelectedSoda)].PressedButtonY, SelectedSoda);
    if (images.Cursor) {
        const float pressedShift = _cursorPressed == 1 ? 4.0f : 0.0f;
        // Right-aligned with 4 image pixels past the edge: at a screen width of 640 s is 2, and a
        // 24 pixel wide cursor starts at 640 - 20 * 2 = 600.
        const float x = static_cast<float>(GraphicsWidth()) - static_cast<float>(images.Cursor->Width - 4) * s;
        DrawImage(*images.Cursor, x - pressedShift, CursorY - pressedShift, 0);
    }
    for (const TSoda& soda : SODAS)
        if (SharedScore() < soda.Price && images.OffPip) DrawImage(*images.OffPip, 155 * s, soda.OffPipY, 0);
    device.SetScale(1, 1);
}
