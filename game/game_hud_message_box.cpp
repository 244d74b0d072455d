// The story box at the bottom of a client's screen: it opens with an animation, types its
// text out, shows three lines at a time and pages and closes with the "interact" action.
#include "engine/console/console.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "game/game_hud_media.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"
#include "world/items/item.h"

#include <algorithm>

namespace {

// Also the size of a page: each "interact" press adds up to this many lines.
constexpr std::size_t MESSAGE_BOX_VISIBLE_LINES = 3;
// Has to match the frame size with which LoadMedia cuts MessageBoxIcons, as the text is wrapped
// and inset by it.
constexpr int ICON_FRAME_SIZE = 48;

// Nominal before the engine's first measured update, as for the world: a box that never
// finished opening or closing would hold the interact key for good.
float EngineDelta() { return GameEngine && GameEngine->Delta > 0 ? GameEngine->Delta : 1.0f; }

int BackgroundWidth()
{
    const auto& background = HudMedia().MessageBoxBackground;
    return background ? background->Width : 0;
}

// 0 without an item or without its overlay picture, so callers can add it unchecked.
int OverlayWidth(const Ref<TItem>& item)
{
    return item && item->Settings_Overlay_Image ? item->Settings_Overlay_Image->Width : 0;
}

// Height of one line: that of " " in the console font.
int ConsoleLineHeight() { return TConsole::_font ? TConsole::_font->TextHeight(" ", 1) : 0; }
int ConsoleTextHeightOf(const std::string& text) { return TConsole::_font ? TConsole::_font->TextHeight(text, 1) : 0; }

// "[key:action]" becomes the name of the lowest key bound to the action; an action without a
// key keeps its placeholder.
std::string NameBoundKeys(std::string text)
{
    // Codes run upwards and the first match replaces each occurrence, so a higher key bound to the
    // same action finds no placeholder left.
    for (int code = 0; code <= 254; ++code) {
        const std::string& action = KeyBindings[static_cast<std::size_t>(code)];
        if (action.empty()) continue;
        // Only the action is put in lower case, so the placeholder in the text must be written in
        // lower case to match.
        text = ReplaceAll(std::move(text), "[key:" + ToLower(action) + "]", KeyNames[static_cast<std::size_t>(code)]);
    }
    return text;
}

// Keeps empty lines: "a\n\nb" gives "a", "" and "b". Empty text gives one empty line, which is why
// OpenMessageBox tests for it first.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::size_t CharacterCount(const std::string& text) { return Utf8ToCodePoints(text).size(); }

// Counts code points, as CharacterCount does, so typing never shows half a UTF-8 character. A
// count past the end gives the whole text.
std::string FirstCharacters(const std::string& text, std::size_t count)
{
    const std::u32string points = Utf8ToCodePoints(text);
    return CodePointsToUtf8(std::u32string_view(points).substr(0, std::min(count, points.size())));
}

}  // namespace

// Replaces whatever box is showing, as there is no queue: the text, page, scroll and typing start
// over. The caller hands in the whole text, and the box pages through it by itself.
void TGameState::OpenMessageBox(const std::string& text, int32_t icon, const Ref<TItem>& item)
{
    // Both "~n" and a backslash followed by n count as line breaks.
    std::string shown = ReplaceAll(ReplaceAll(text, "~n", "\n"), "\\n", "\n");
    // Key names differ in length from their placeholders, so they go in before the text is
    // wrapped.
    shown = NameBoundKeys(std::move(shown));
    int margin = 20;
    if (icon >= 0) margin += ICON_FRAME_SIZE;
    if (item) margin += OverlayWidth(item);

    _messageBoxState = MESSAGE_BOX_OPENING;
    // The margin is taken off the background's width: with an icon and no item it is 20 + 48 = 68,
    // so a background 500 wide wraps at 432. Without a font the text is split at its own breaks
    // only.
    if (TConsole::_font) shown = WordWrap(shown, BackgroundWidth() - margin, *TConsole::_font);
    _messageBoxLines = shown.empty() ? std::vector<std::string>() : SplitLines(shown);
    _messageBoxProgress = 0;
    _messageBoxCharIndex = 0;
    _messageBoxIcon = icon;
    _messageBoxItem = item;
    // Index of the next line to add to the text. It is 3 even when there are fewer lines; the test
    // for the last page uses >=, so such a box closes on the first press after the typing.
    _messageBoxLineIndex = static_cast<int32_t>(MESSAGE_BOX_VISIBLE_LINES);
    _messageBoxLineOffset = 0;
    _messageBoxText.clear();
    for (std::size_t i = 0; i < std::min(MESSAGE_BOX_VISIBLE_LINES, _messageBoxLines.size()); ++i)
        _messageBoxText += (i > 0 ? "\n" : "") + _messageBoxLines[i];
    PlayGameSound(MessageBoxSoundPath("open.wav"));
}

// Only starts the closing; UpdateMessageBox then runs the progress from 1 down to 0.
void TGameState::CloseMessageBox()
{
    _messageBoxState = MESSAGE_BOX_CLOSING;
    _messageBoxProgress = 1.0f;
}

// The opening and closing animations count as open too.
int TGameState::IsMessageBoxOpen() const { return _messageBoxState != MESSAGE_BOX_CLOSED ? 1 : 0; }

// Moves the box one step per call: opening, opened, closing, closed. "interact" is read only in
// the opened state, so a press during an animation is not handled here.
void TGameState::UpdateMessageBox()
{
    switch (_messageBoxState) {
    case MESSAGE_BOX_OPENING:
        _messageBoxProgress += MESSAGE_BOX_OPEN_PROGRESS_INC * EngineDelta();
        if (_messageBoxProgress >= 1.0f) {
            _messageBoxProgress = 1.0f;
            _messageBoxState = MESSAGE_BOX_OPENED;
        }
        return;
    case MESSAGE_BOX_CLOSING:
        _messageBoxProgress -= MESSAGE_BOX_OPEN_PROGRESS_INC * EngineDelta();
        if (_messageBoxProgress <= 0.0f) {
            _messageBoxProgress = 0;
            _messageBoxState = MESSAGE_BOX_CLOSED;
        }
        return;
    case MESSAGE_BOX_OPENED: break;
    default: return;
    }

    // Makes the pip pulse between full and 0.8 size by 2 percent a call; from 1.0 it takes 12
    // calls to reach the lower end, where it is clamped and turned round.
    if (_messageBoxScaleDir == 0) {
        _messageBoxNextPipScale *= 0.98f;
        if (_messageBoxNextPipScale < 0.8f) _messageBoxNextPipScale = 0.8f, _messageBoxScaleDir = 1;
    } else {
        _messageBoxNextPipScale *= 1.02f;
        if (_messageBoxNextPipScale > 1.0f) _messageBoxNextPipScale = 1.0f, _messageBoxScaleDir = 0;
    }

    // Length of the text released so far, not of the whole message; lines on later pages are not
    // in it yet.
    const int32_t length = static_cast<int32_t>(CharacterCount(_messageBoxText));
    const int64_t now = MilliSecs();
    if (_messageBoxCharIndex < length) {
        // "interact" while the text types out only finishes the typing.
        if (now - _messageBoxCharTimer > MESSAGE_BOX_CHAR_INTERVAL) {
            // At most one character a call, so a slow frame delays the typing and does not make it
            // jump.
            ++_messageBoxCharIndex;
            _messageBoxCharTimer = now;
            if (_messageBoxCharIndex % 2 == 0) PlayGameSound(MessageBoxSoundPath("char.wav"));
        }
        // This press is used up by finishing the text; the next one turns the page or closes the
        // box.
        if (BindedKeyHit("interact")) _messageBoxCharIndex = length;
    } else if (BindedKeyHit("interact")) {
        if (_messageBoxLineIndex >= static_cast<int32_t>(_messageBoxLines.size())) {
            PlayGameSound(MessageBoxSoundPath("close.wav"));
            CloseMessageBox();
        } else {
            // Adds the next lines to the text and keeps the old ones. The character index stays
            // where it was, so only the new part is typed out. With 5 lines the index goes from 3
            // to 5 on the first press, and the next press closes the box.
            for (std::size_t n = 0;
                 n < MESSAGE_BOX_VISIBLE_LINES && _messageBoxLineIndex < static_cast<int32_t>(_messageBoxLines.size()); ++n)
                _messageBoxText += "\n" + _messageBoxLines[static_cast<std::size_t>(_messageBoxLineIndex++)];
            PlayGameSound(MessageBoxSoundPath("next.wav"));
        }
    }

    const int lineHeight = ConsoleLineHeight();
    // Scrolls by a fixed step per call until the last three lines fit: text 80 high with lines of
    // 16 needs an offset of 32, as 80 - 32 = 48.
    if (static_cast<float>(ConsoleTextHeightOf(_messageBoxText)) - _messageBoxLineOffset >
        static_cast<float>(MESSAGE_BOX_VISIBLE_LINES * lineHeight))
        _messageBoxLineOffset += MESSAGE_BOX_LINE_SCROLL_SPEED;
}

// Draws from the state that UpdateMessageBox keeps and changes none of it, so the two can run at
// different rates.
void TGameState::RenderMessageBox()
{
    const THudMedia& media = HudMedia();
    if (_messageBoxState == MESSAGE_BOX_CLOSED || !media.MessageBoxBackground) return;
    TImage& background = *media.MessageBoxBackground;
    TGraphicsDevice& graphics = CurrentGraphics();
    const float bw = static_cast<float>(background.Width), bh = static_cast<float>(background.Height);
    const float bx = static_cast<float>(GraphicsWidth()) / 2 - bw / 2;
    const float by = static_cast<float>(GraphicsHeight()) - bh - 30;
    if (_messageBoxState != MESSAGE_BOX_OPENED) {
        // Half the progress gives half the height, centred on the same line because of the handle
        // set in LoadMedia. The text is left out until the box is fully open.
        graphics.SetScale(1, _messageBoxProgress);
        background.Draw(bx, by + bh / 2, 0);
        graphics.SetScale(1, 1);
        return;
    }
    background.Draw(bx, by + bh / 2, 0);
    const int overlayWidth = OverlayWidth(_messageBoxItem);
    // Where the text starts from the box's left edge: 58 with an icon, the overlay's width plus 15
    // with an item, otherwise 10. The icon is tested first.
    const float inset = _messageBoxIcon >= 0 ? ICON_FRAME_SIZE + 10.0f
                        : _messageBoxItem ? static_cast<float>(overlayWidth) + 15
                                          : 10.0f;
    const float lineHeight = static_cast<float>(ConsoleLineHeight());
    // Shows three lines, so text scrolled up by the line offset disappears at the edge and does
    // not run over the box.
    SetViewport(static_cast<int>(bx + inset - 10), static_cast<int>(by + 10), static_cast<int>(bw),
                static_cast<int>(3 * lineHeight));
    if (TConsole::_font)
        TConsole::_font->DrawText("[o]" + FirstCharacters(_messageBoxText, static_cast<std::size_t>(_messageBoxCharIndex)) +
                                      "[/o]",
                                  bx + inset, by + 10 - _messageBoxLineOffset, 1);
    // The icons and the pip lie outside the text area, so the whole screen is opened again first.
    SetViewport(0, 0, GraphicsWidth(), GraphicsHeight());
    // 24 is half the icon's height, which centres it in the box.
    if (_messageBoxIcon >= 0 && media.MessageBoxIcons) media.MessageBoxIcons->Draw(bx + 8, by + bh / 2 - 24, _messageBoxIcon);
    if (_messageBoxItem && _messageBoxItem->Settings_Overlay_Image) {
        const auto& overlay = *_messageBoxItem->Settings_Overlay_Image;
        const auto& local = CurrentNetwork().LocalClient;
        _messageBoxItem->RenderIcon(bx + 8, by + bh / 2 - static_cast<float>(overlay.Height) / 2,
                                    static_cast<float>(overlay.Width), static_cast<float>(overlay.Height),
                                    local ? local->_id : 0, nullptr);
    }
    // The pip waits for the typing to end, which is when "interact" turns the page or closes the
    // box; its picture tells which of the two comes next.
    if (_messageBoxCharIndex >= static_cast<int32_t>(CharacterCount(_messageBoxText))) {
        const bool linesLeft = _messageBoxLineIndex < static_cast<int32_t>(_messageBoxLines.size());
        const auto& pip = linesLeft ? media.MessageBoxNextPip : media.MessageBoxClosePip;
        if (pip) {
            graphics.SetScale(_messageBoxNextPipScale, _messageBoxNextPipScale);
            pip->Draw(bx + bw / 2, by + bh - 2, 0);
            graphics.SetScale(1, 1);
        }
    }
}
