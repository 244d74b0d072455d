/*
 * Fills the graphics controls from the engine's configuration and writes them back when the player
 * leaves by the back button. While the screen is open, choices live only in the controls;
 * HandleMenuEvent merely records that something needing a new window was touched and keeps the
 * aspect box in step with the resolution. SaveSettings then copies the controls to the
 * configuration, empties the shader lists and, if marked, sets the graphics up again. The
 * resolution travels as text such as "1280 x 800", so the constructor that writes it and
 * ParseResolution that reads it must agree on the format.
 */
#include "frontend/menus/graphics_menu_screen.h"

#include "engine/core/game_engine.h"
#include "engine/core/shader.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/text_format.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/options_menu_screen.h"
#include "frontend/menus/screen_layout.h"
#include "platform/text.h"

namespace {

// AspectOfResolution returns these same texts and the event handler compares them exactly; change
// both together.
const char* const ASPECT_CHOICES[] = {"4:3", "16:9", "16:10"};
// The order carries meaning: the position times DEPTH_STEP is the stored depth, so 0 is a window,
// 1 is 16 and 2 is 32.
const char* const DEPTH_CHOICES[] = {"Windowed", "16bit Fullscreen", "32bit Fullscreen"};
constexpr int DEPTH_STEP = 16;

// The two numbers of a resolution choice.
void ParseResolution(const std::string& choice, int& width, int& height)
{
    // "1280 x 800" splits into "1280 " and " 800"; a part that is absent gives 0.
    const auto parts = SplitString(choice, 'x', false);
    width = parts.size() > 0 ? TextToInt(parts[0]) : 0;
    height = parts.size() > 1 ? TextToInt(parts[1]) : 0;
}

}  // namespace

TGraphicsMenuScreen::TGraphicsMenuScreen()
{
    UseMenuResolution();
    const auto& config = *GameEngine->_configFile;
    const float x = ColumnX();
    const float gw = static_cast<float>(GraphicsWidth());
    AddScreenTitle(".Graphics Settings", this);

    AddColumnLabel("Resolution:", 28, this);
    _resolutionBox = TComboMenuElement::Create(x, 42, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    for (const TDisplayMode& mode : ListDisplayModes()) {
        const std::string text = std::to_string(mode.Width) + " x " + std::to_string(mode.Height);
        // Modes that differ only in depth or refresh rate are one choice.
        bool listed = false;
        for (const std::string& choice : _resolutionBox->Choices) listed = listed || ToLower(choice) == ToLower(text);
        if (listed) continue;
        if (mode.Width == config.Graphics_Width && mode.Height == config.Graphics_Height) {
            // The count before AddItem is the index the new entry is about to get. This test
            // stands after the duplicate check, so the index belongs to the one entry that is
            // kept.
            _resolutionBox->SelectedIndex = static_cast<int>(_resolutionBox->Choices.size());
            _resolutionKnown = true;
        }
        _resolutionBox->AddItem(text, nullptr);
    }
    // A window may have a size the display offers no full-screen mode for (a display without
    // mode switching offers none): the box still shows the size the game runs at.
    if (!_resolutionKnown) {
        _resolutionBox->SelectedIndex = static_cast<int>(_resolutionBox->Choices.size());
        _resolutionBox->AddItem(std::to_string(config.Graphics_Width) + " x " + std::to_string(config.Graphics_Height),
                                nullptr);
        _resolutionKnown = true;
    }

    AddColumnLabel("Aspect Ratio:", 66, this);
    _aspectBox = TComboMenuElement::Create(x, 80, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    for (const char* aspect : ASPECT_CHOICES) {
        if (config.Graphics_Aspect == aspect) _aspectBox->SelectedIndex = static_cast<int>(_aspectBox->Choices.size());
        _aspectBox->AddItem(aspect, nullptr);
    }

    AddColumnLabel("Graphics Depth:", 104, this);
    _depthBox = TComboMenuElement::Create(x, 118, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    for (const char* depth : DEPTH_CHOICES) {
        const int index = static_cast<int>(_depthBox->Choices.size());
        // A configured depth of 32 matches index 2. One such as 24 matches none, leaving
        // _depthKnown false, and SaveSettings then keeps the 24 unless the player uses the box.
        if (config.Graphics_Depth == index * DEPTH_STEP) {
            _depthBox->SelectedIndex = index;
            _depthKnown = true;
        }
        _depthBox->AddItem(depth, nullptr);
    }

    AddColumnLabel("Graphics Quality:", 142, this);
    _qualityBox = TSliderMenuElement::Create(x, 156, COLUMN_CONTROL_WIDTH, COLUMN_SLIDER_HEIGHT, this);
    _qualityBox->Value = config.Graphics_Quality;
    // As wide as the column, so their texts fit.
    _smoothBox = TCheckBoxMenuElement::Create("Use hq2x Smoothing?", gw / 2 - 79, 180, COLUMN_CONTROL_WIDTH, 16, this);
    _smoothBox->Checked = config.Graphics_Smooth;
    _shaderBox = TCheckBoxMenuElement::Create("Enable Shaders?", gw / 2 - 79, 198, COLUMN_CONTROL_WIDTH, 16, this);
    _shaderBox->Checked = config.Graphics_Shaders;
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

std::string TGraphicsMenuScreen::AspectOfResolution(const std::string& choice)
{
    int w = 0, h = 0;
    ParseResolution(choice, w, h);
    // Integer division lets near misses count: 1366 x 768 gives 85 and 85, so "16:9". 1280 x 800
    // gives 80 against 88 here, then 80 against 80 below, so "16:10". 1024 x 768 gives 64 against
    // 85 and 76, and falls to "4:3".
    if (w / 16 == h / 9) return "16:9";
    if (w / 16 == h / 10) return "16:10";
    return "4:3";
}

void TGraphicsMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TGraphicsMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    const TObject* source = event.Source.get();
    if (source == _backButton.get()) {
        // Saving comes first, so the options screen is built after any new window has been set up.
        SaveSettings();
        std::make_shared<TOptionsMenuScreen>()->Activate(0);
    } else if (source == _depthBox.get() || source == _qualityBox.get() || source == _aspectBox.get()) {
        // The mark is not taken back: choosing the old value again still leads to a new window.
        // The two check boxes match no branch here; they are stored without one.
        _changed = 1;
        if (source == _depthBox.get()) _depthKnown = true;
    } else if (source == _resolutionBox.get()) {
        _changed = 1;
        _resolutionKnown = true;
        const int index = _resolutionBox->SelectedIndex;
        if (index < 0 || index >= static_cast<int>(_resolutionBox->Choices.size())) return;
        // Picking a resolution overrides the aspect choice, but the player can still change the
        // aspect afterwards and that later choice is what gets saved.
        const std::string aspect = AspectOfResolution(_resolutionBox->Choices[index]);
        for (std::size_t i = 0; i < _aspectBox->Choices.size(); ++i)
            if (_aspectBox->Choices[i] == aspect) _aspectBox->SelectedIndex = static_cast<int>(i);
    }
}

void TGraphicsMenuScreen::SaveSettings()
{
    auto& config = *GameEngine->_configFile;
    const int resolution = _resolutionBox->SelectedIndex;
    if (_resolutionKnown && resolution >= 0 && resolution < static_cast<int>(_resolutionBox->Choices.size()))
        ParseResolution(_resolutionBox->Choices[resolution], config.Graphics_Width, config.Graphics_Height);
    config.Graphics_Aspect = _aspectBox->Choices[static_cast<std::size_t>(_aspectBox->SelectedIndex)];
    // Turns the position back into a depth, the reverse of the match made in the constructor.
    if (_depthKnown) config.Graphics_Depth = _depthBox->SelectedIndex * DEPTH_STEP;
    config.Graphics_Quality = _qualityBox->Value;
    config.Graphics_Smooth = _smoothBox->Checked;
    config.Graphics_Shaders = _shaderBox->Checked;
    // Both lists are emptied on every save, even when the window stays, since the shader switch
    // may have changed without setting _changed.
    ShaderCache().clear();
    ShaderEntityList().clear();
    if (_changed == 1) {
        // The old window goes before the new one opens from the configuration.
        SetCurrentGraphics(nullptr);
        GameEngine->SetupGraphics();
    }
}
