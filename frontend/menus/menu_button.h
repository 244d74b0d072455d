#pragma once
// A push button. Fire flashes it for 300 ms, with focus navigation off meanwhile, and then
// posts MENU_EVENT_ACTION.
#include "engine/graphics/image.h"
#include "frontend/menus/menu_element.h"

#include <cstdint>
#include <string>

class TButtonMenuElement : public TMenuElement {
public:
    static constexpr int SELECT_FLASH_INTERVAL = 50;
    static constexpr int SELECT_FLASH_DURATION = 300;

    TButtonMenuElement();

    std::string Text;
    int _selecting = 0;
    int64_t _selectTimer;
    // Drawn instead of the panel: frame 1 when focused, frame 0 otherwise.
    Ref<TImage> Image;

    static Ref<TButtonMenuElement> Create(const std::string& text, float x, float y, float w, float h,
                                          TMenuScreen* screen, Ref<TImage> image = nullptr);
    int Render(float amount, float x, float y, float w, float h) override;
    int Update(float amount, float x, float y, float w, float h) override;
};
