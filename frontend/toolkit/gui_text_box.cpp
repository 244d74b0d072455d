/*
 * Turns mouse and keyboard input into edits of a UTF-8 text and draws the text with its selection
 * and caret. Each edit is a round trip: Editing copies the box's state into a TTextEdit on code
 * points, one of its methods changes the copy, and Keep writes it back. Caret and selection start
 * count code points, not bytes, so they must not be used as indexes into Text. Update handles the
 * mouse before the keyboard, so a press activates the box and places the caret before keys are
 * read.
 */
#include "frontend/toolkit/gui_text_box.h"

#include "engine/graphics/graphics_setup.h"
#include "engine/input/key_input.h"
#include "frontend/toolkit/gui_media.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/input/input_device.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace {

// Character codes as delivered by GetChar.
constexpr int TEXTBOX_BACKSPACE = 8;
constexpr int TEXTBOX_LINE_FEED = 10;
constexpr int TEXTBOX_RETURN = 13;
constexpr int TEXTBOX_DELETE = 127;
// Key codes for KeyDown, not characters: as characters, 37 to 40 would be the printable %, &, '
// and (.
constexpr int TEXTBOX_KEY_LEFT = 37, TEXTBOX_KEY_UP = 38, TEXTBOX_KEY_RIGHT = 39, TEXTBOX_KEY_DOWN = 40;

Ref<TImage> TextBoxBorderImage() { return LoadGUIImage("Textbox\\Border.png", 3, 3); }

// The text of one line of a code-point text, as drawn.
std::string TextBoxLinePrefix(const std::u32string& text, int lineStart, int column)
{
    // substr throws if the start lies past the end; the callers take it from PositionAt, which
    // returns at most the text's size.
    return CodePointsToUtf8(text.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(column)));
}

}  // namespace

Ref<TTextBox> TTextBox::Create(float x, float y, int width, int height, const Ref<TControl>& parent, int style)
{
    TextBoxBorderImage();
    auto box = std::make_shared<TTextBox>();
    box->Style = style;
    return PlaceControl(box, x, y, width, height, parent);
}

TTextEdit TTextBox::Editing() const
{
    TTextEdit edit;
    edit.Text = Utf8ToCodePoints(Text);
    edit.Caret = _carrotPosition;
    edit.SelectionStart = _selectionStart;
    edit.MaxLength = MaxLength;
    return edit;
}

// MaxLength is not copied back, since edits only read it.
void TTextBox::Keep(const TTextEdit& edit)
{
    Text = CodePointsToUtf8(edit.Text);
    _carrotPosition = edit.Caret;
    _selectionStart = edit.SelectionStart;
}

void TTextBox::Update(float x, float y)
{
    UpdateMouse(x, y);
    if (_active == 1) {
        TakeTypedCharacters();
        UpdateCaretKeys();
        const int64_t now = MilliSecs();
        // The blink runs on its own clock: typing and caret moves do not restart it.
        if (now - _carrotTimer >= _carrotBlinkDelay) {
            _showCarrot = _showCarrot == 0 ? 1 : 0;
            _carrotTimer = now;
        }
    }
    UpdateChildren(x, y);
}

void TTextBox::UpdateMouse(float x, float y)
{
    const bool inside = MouseInside(x, y, static_cast<float>(Width), static_cast<float>(Height));
    if (inside && GUIMouseHit()) {
        if (_active == 0) {
            // Clears every text box in the list first, this one included, so its own flag must be
            // set afterwards.
            GUIControls.ForEach([](const Ref<TControl>& control) {
                if (auto box = std::dynamic_pointer_cast<TTextBox>(control)) box->_active = 0;
            });
            _active = 1;
            // Characters queued before the box became active would otherwise be typed into it.
            DiscardTypedCharacters();
        }
        _selecting = 1;
        // Both ends start at the same position, which makes an empty selection; dragging then
        // moves only the caret and leaves the start as the anchor.
        _carrotPosition = _selectionStart = PositionUnderMouse(x, y);
    }
    if (!GUIMouseDown()) {
        _selecting = 0;
    } else if (_selecting == 1 && inside) {
        // Outside the box the caret stays put while the button is held, and follows again when the
        // mouse returns.
        _carrotPosition = PositionUnderMouse(x, y);
    }
}

void TTextBox::TakeTypedCharacters()
{
    TTextEdit edit = Editing();
    bool changed = false;
    // A zero from GetChar ends the loop. All waiting characters go into one copy of the text, so
    // it is converted back at most once per Update.
    while (const int character = CurrentInput().GetChar()) {
        if (character == TEXTBOX_BACKSPACE) {
            edit.Backspace();
        } else if (character == TEXTBOX_RETURN || character == TEXTBOX_LINE_FEED) {
            // Skips only this character; those queued behind it are still taken.
            if (Style != STYLE_MULTI_LINE) continue;
            edit.Type(U'\n');
        } else if (character < 32 || character == TEXTBOX_DELETE) {
            continue;
        } else {
            edit.Type(static_cast<char32_t>(character));
        }
        changed = true;
    }
    if (changed) Keep(edit);
}

void TTextBox::UpdateCaretKeys()
{
    RepeatCaretKey(_movingCarrotLeft, TEXTBOX_KEY_LEFT, &TTextEdit::MoveLeft);
    RepeatCaretKey(_movingCarrotRight, TEXTBOX_KEY_RIGHT, &TTextEdit::MoveRight);
    if (Style != STYLE_MULTI_LINE) return;
    RepeatCaretKey(_movingCarrotUp, TEXTBOX_KEY_UP, &TTextEdit::MoveUp);
    RepeatCaretKey(_movingCarrotDown, TEXTBOX_KEY_DOWN, &TTextEdit::MoveDown);
}

// Moves the caret at once when the key goes down, then once per interval while it is held. Each
// key has its own held flag, but all four share one timer, so pressing a second arrow also delays
// the next repeat of the first.
void TTextBox::RepeatCaretKey(int& held, int code, void (TTextEdit::*move)())
{
    if (KeyDown(code) == 0) {
        held = 0;
        return;
    }
    const int64_t now = MilliSecs();
    if (held == 1 && now - _movingCarrotTimer < CARET_REPEAT_INTERVAL) return;
    held = 1;
    _movingCarrotTimer = now;
    TTextEdit edit = Editing();
    (edit.*move)();
    Keep(edit);
}

float TTextBox::TextLeft(float x) const { return x + static_cast<float>(_borderSize); }

float TTextBox::TextTop(float y) const
{
    if (Style == STYLE_MULTI_LINE) return y + static_cast<float>(_borderSize);
    // A height of 20 and a line height of 14 put the text 10 - 7 = 3 below the top.
    return y + static_cast<float>(Height / 2 - ControlLineHeight() / 2);
}

int TTextBox::PositionUnderMouse(float x, float y) const
{
    const TTextEdit edit = Editing();
    // At least 1, to keep the division below from dividing by zero.
    const int lineHeight = std::max(1, ControlLineHeight());
    const int line = std::max(0, static_cast<int>(std::floor((static_cast<float>(MouseY()) - TextTop(y)) / static_cast<float>(lineHeight))));
    // A line past the last one gives the end of the text, so a press below the text puts the caret
    // there.
    const int lineStart = edit.PositionAt(line, 0);
    const float mouseAlong = static_cast<float>(MouseX()) - TextLeft(x);
    int best = lineStart;
    float bestDistance = std::fabs(mouseAlong);
    // Measures the width up to each position on the line. With pen points at 0, 8 and 16 and the
    // mouse at 11, the distances are 11, 3 and 5, so the second position wins; on a tie the
    // earlier one stays.
    for (int position = lineStart; position < static_cast<int>(edit.Text.size()) && edit.Text[static_cast<std::size_t>(position)] != U'\n';) {
        ++position;
        const auto pen = static_cast<float>(ControlTextWidth(TextBoxLinePrefix(edit.Text, lineStart, position - lineStart), 0));
        if (std::fabs(mouseAlong - pen) < bestDistance) {
            bestDistance = std::fabs(mouseAlong - pen);
            best = position;
        }
    }
    return best;
}

void TTextBox::Render(float x, float y)
{
    auto& device = CurrentGraphics();
    const auto w = static_cast<float>(Width), h = static_cast<float>(Height);
    DrawGUIBorder(TextBoxBorderImage(), x, y, w, h, Red, Green, Blue, Alpha);
    {
        const auto border = static_cast<float>(_borderSize);
        // Lives until the end of this block, so it covers the text, the caret and OnRender but not
        // the children.
        TGUIClip clip(x + border, y + border, w - 2 * border, h - 2 * border);
        const float left = TextLeft(x), top = TextTop(y);
        // Drawn first so that the text lies on top; it can leave its own colour and alpha set,
        // hence the reset after it.
        RenderSelection(left, top);
        device.SetColor(255, 255, 255);
        device.SetAlpha(1);
        DrawControlText(Text, left, top, 0);
        if (_active == 1 && _showCarrot == 1) {
            const TTextEdit edit = Editing();
            int line, column;
            edit.LineAndColumn(std::clamp(_carrotPosition, 0, static_cast<int>(edit.Text.size())), line, column);
            const std::string before = TextBoxLinePrefix(edit.Text, edit.PositionAt(line, 0), column);
            device.DrawRect(left + static_cast<float>(ControlTextWidth(before, 0)),
                            top + static_cast<float>(line * ControlLineHeight()), 1,
                            static_cast<float>(ControlLineHeight()));
        }
        if (OnRender) OnRender(x, y, w, h, *this);
    }
    device.SetColor(255, 255, 255);
    RenderChildren(x, y);
}

void TTextBox::RenderSelection(float left, float top) const
{
    const TTextEdit edit = Editing();
    const int size = static_cast<int>(edit.Text.size());
    // Text can be replaced from outside while the positions stay, so they are held to its present
    // size.
    const int lower = std::clamp(std::min(_carrotPosition, _selectionStart), 0, size);
    const int higher = std::clamp(std::max(_carrotPosition, _selectionStart), 0, size);
    if (lower == higher) return;
    auto& device = CurrentGraphics();
    device.SetColor(64, 159, 255);
    device.SetAlpha(0.5f);
    int firstLine, firstColumn, lastLine, lastColumn;
    edit.LineAndColumn(lower, firstLine, firstColumn);
    edit.LineAndColumn(higher, lastLine, lastColumn);
    for (int line = firstLine; line <= lastLine; ++line) {
        const int lineStart = edit.PositionAt(line, 0);
        // No line has more columns than the whole text has characters, so this stops at the line's
        // end.
        const int lineEnd = edit.PositionAt(line, size);
        // For "ab", "cd", "ef" on three lines and the range 1 to 7, the columns are 1 to 2, 0 to 2
        // and 0 to 1. Line feeds add no width, so an empty line shows no bar.
        const int from = line == firstLine ? firstColumn : 0;
        const int to = line == lastLine ? lastColumn : lineEnd - lineStart;
        const auto startX = static_cast<float>(ControlTextWidth(TextBoxLinePrefix(edit.Text, lineStart, from), 0));
        const auto endX = static_cast<float>(ControlTextWidth(TextBoxLinePrefix(edit.Text, lineStart, to), 0));
        device.DrawRect(left + startX, top + static_cast<float>(line * ControlLineHeight()), endX - startX,
                        static_cast<float>(ControlLineHeight()));
    }
}
