#pragma once
// The audio settings: the sound driver and the two volumes. The volumes follow the sliders
// at once (the playing music with them). The driver box offers the sound layer's drivers
// ("OpenAL", the sound device, and "Null", silence) with the one in use selected ("Null" when
// no sound device opened); another choice is stored when the screen is left and only takes
// effect at the next start, which a message box says.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_slider.h"

class TAudioMenuScreen : public TMenuScreen {
public:
    TAudioMenuScreen();

    Ref<TComboMenuElement> _driverBox;
    Ref<TSliderMenuElement> _bgmBox, _sfxBox;
    Ref<TButtonMenuElement> _backButton;

    void Update(float amount) override;
    // final 1: the screen is being left, so a changed driver is stored.
    void UpdateSettings(int final);
    void Deactivate() override;

private:
    void HandleMenuEvent(const TMenuEvent& event);

    // The driver the box showed when the screen came in.
    std::string _shownDriver;
};
