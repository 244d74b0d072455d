#pragma once
// The credits: the lines of "Credits.txt" scroll up a black screen, centred, under their own
// music, faded in at the bottom and out at the top. Holding up speeds them up, holding down
// slows them; fire leaves, and so does the end of the text, back to the title screen.
#include "frontend/menus/menu_screen.h"

#include <string>
#include <vector>

class TBitmapFont;

class TCreditsMenuScreen : public TMenuScreen {
public:
    static constexpr float CREDITS_SCROLL_SPEED = 0.35f;  // pixels per update

    TCreditsMenuScreen();

    std::vector<std::string> _creditsLines;
    float _creditsScroll = 0;

    void Render(float amount) override;
    void Update(float amount) override;
    void Activate(int immediate) override;
    void Deactivate() override;

private:
    // The height of every line together, as the font measures each.
    float TextHeightOfLines(TBitmapFont& font) const;
};
