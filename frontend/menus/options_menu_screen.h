#pragma once
// The options hub: a button for each settings screen and a box describing the focused one.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_screen.h"

class TOptionsMenuScreen : public TMenuScreen {
public:
    TOptionsMenuScreen();

    Ref<TButtonMenuElement> _controlsButton, _audioButton, _graphicsButton, _backButton;
    Ref<TTextBlockMenuElement> _descriptionTextBox;

    void Update(float amount) override;

private:
    void HandleMenuEvent(const TMenuEvent& event);
};
