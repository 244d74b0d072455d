#pragma once
// A text input. A press inside an inactive box makes it the one active box; while active it
// takes typed characters, backspace, Enter (a line feed, only with style 1) and the arrow
// keys (up and down only with style 1), repeating every 100 ms while an arrow is held. A
// press and drag selects; typing replaces the selection. Style 0 holds one line, drawn
// vertically centred.
#include "frontend/toolkit/gui_control.h"
#include "frontend/toolkit/gui_text_edit.h"

#include <cstdint>
#include <functional>
#include <string>

class TTextBox : public TControl {
public:
    using TRenderCallback = std::function<void(float x, float y, float width, float height, TTextBox& box)>;

    static constexpr int STYLE_SINGLE_LINE = 0;
    static constexpr int STYLE_MULTI_LINE = 1;
    static constexpr int CARET_REPEAT_INTERVAL = 100;

    int _active = 0;
    int _borderSize = 5;
    int _carrotBlinkDelay = 500;
    int _showCarrot = 0;
    int64_t _carrotTimer = 0;
    int _carrotPosition = 0;  // code points before the caret
    int _selecting = 0;       // a press is being dragged
    int _selectionStart = 0;
    int _movingCarrotLeft = 0, _movingCarrotRight = 0, _movingCarrotUp = 0, _movingCarrotDown = 0;
    int64_t _movingCarrotTimer = 0;
    int Style = STYLE_MULTI_LINE;
    std::string Text;
    // 1 or more: the longest text the box takes; below 1: any length.
    int MaxLength = -1;
    TRenderCallback OnRender;

    static Ref<TTextBox> Create(float x, float y, int width, int height, const Ref<TControl>& parent, int style);
    void Update(float x, float y) override;
    void Render(float x, float y) override;

private:
    TTextEdit Editing() const;
    void Keep(const TTextEdit& edit);
    void UpdateMouse(float x, float y);
    void TakeTypedCharacters();
    void UpdateCaretKeys();
    void RepeatCaretKey(int& held, int code, void (TTextEdit::*move)());
    // The text's top-left corner for a box at x, y.
    float TextLeft(float x) const;
    float TextTop(float y) const;
    // The position whose pen point lies nearest the mouse.
    int PositionUnderMouse(float x, float y) const;
    void RenderSelection(float left, float top) const;
};
