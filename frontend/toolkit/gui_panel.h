#pragma once
// A panel: with style 1 a bordered area filled with its colour (unless white) and painted
// by its owner, then an optional picture stretched over it, then its children. The progress
// bar draws the panel border with a blue bar for Value (0 to 1).
#include "engine/graphics/image.h"
#include "frontend/toolkit/gui_control.h"

#include <functional>

class TPanel : public TControl {
public:
    using TPaintCallback = std::function<void(float x, float y, float width, float height, TPanel& panel)>;

    int Style = 1;
    Ref<TImage> BackgroundImage;
    TPaintCallback OnPaint;

    static Ref<TPanel> Create(float x, float y, int width, int height, const Ref<TControl>& parent, int style);
    void Render(float x, float y) override;
};

class TProgressBar : public TControl {
public:
    using TPaintCallback = std::function<void(float x, float y, float width, float height, TProgressBar& bar)>;

    TPaintCallback OnPaint;
    float Value = 0;

    static Ref<TProgressBar> Create(float x, float y, int width, int height, const Ref<TControl>& parent);
    void Render(float x, float y) override;
};
