#pragma once
// The graphics settings: full-screen resolution, aspect ratio, colour depth (or a window),
// quality and two switches. Leaving by "Back" stores them; the window is set up again only
// after a change of resolution, aspect, depth or quality.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_check_box.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_slider.h"

#include <string>

class TGraphicsMenuScreen : public TMenuScreen {
public:
    TGraphicsMenuScreen();

    Ref<TComboMenuElement> _resolutionBox, _aspectBox, _depthBox;
    Ref<TSliderMenuElement> _qualityBox;
    Ref<TCheckBoxMenuElement> _smoothBox, _shaderBox;
    Ref<TButtonMenuElement> _backButton;
    int _changed = 0;

    void Update(float amount) override;
    void SaveSettings();

    // The aspect ratio a resolution choice ("1280 x 800") stands for: "16:9", "16:10" or "4:3".
    static std::string AspectOfResolution(const std::string& choice);

private:
    void HandleMenuEvent(const TMenuEvent& event);
    // Whether the box shows the configured value, or the player chose one: a box that could
    // show neither (no full-screen modes, a depth it does not offer) keeps the configuration.
    bool _resolutionKnown = false;
    bool _depthKnown = false;
};
