// The chat window at the bottom left of a client's screen: the history of chat lines (with
// the chat channel's lines piped in), and while the player types, a frame, a scroll bar and
// the input line. Positions are given in the game's virtual resolution; the history and the
// input line are drawn at the window's real one.
#include "engine/console/console.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image_panels.h"
#include "engine/graphics/text_tags.h"
#include "engine/input/key_holders.h"
#include "engine/input/key_input.h"
#include "game/chat_message.h"
#include "game/game_hud_media.h"
#include "game/game_state.h"
#include "net/irc_bot.h"
#include "net/network.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/input/input_device.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace {

// Scrolled back further than this, a new line keeps the view on the lines it shows.
constexpr float CHAT_SCROLL_HOLD = 32.0f;
constexpr float CHAT_SCROLL_STEP = 2.0f;

// Height of one line in real pixels, or 0 without a console font, so a caller must test it before
// dividing by it.
int ChatLineHeight() { return TConsole::_font ? TConsole::_font->TextHeight(" ", 1) : 0; }
int ChatTextHeight(const std::string& text) { return TConsole::_font ? TConsole::_font->TextHeight(text, 1) : 0; }
int ChatTextWidth(const std::string& text) { return TConsole::_font ? TConsole::_font->TextWidth(text, 1) : 0; }
void DrawChatText(const std::string& text, float x, float y)
{
    if (TConsole::_font) TConsole::_font->DrawText(text, x, y, 1);
}

// The chat channel's lines the player wants in the game, each once; their text and sender are
// the channel's users' own, so their brackets are drawn and not read as tags.
void PipeChatChannel()
{
    if (!GameIRC) return;
    const int pipe = GameEngine && GameEngine->_configFile ? GameEngine->_configFile->IRC_Pipe : 0;
    PipeIRCMessages(*GameIRC, pipe, [](const std::string& username, const std::string& text, int action) {
        const auto message = TChatMessage::Create(EscapeBBCode(text), -1, -1, action);
        message->Username = EscapeBBCode(username);
    });
}

// Takes off a whole code point, not a byte, so a character of several UTF-8 bytes is not left cut
// in half. Empty text is left alone, as pop_back on it would be undefined.
void RemoveLastCharacter(std::string& text)
{
    std::u32string points = Utf8ToCodePoints(text);
    if (points.empty()) return;
    points.pop_back();
    text = CodePointsToUtf8(points);
}

}  // namespace

// Updates as well as draws: it lays out changed history, settles the scroll offset, reads the
// keys, then draws. The offset must be settled before the scroll fraction is worked out, since
// both the scroll bar and the history lines use that fraction.
void TGameState::RenderChatMessages(float x, float y, float w, float h)
{
    TGraphicsDevice& graphics = CurrentGraphics();
    const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
    const float realWidth = static_cast<float>(graphics.Width()), realHeight = static_cast<float>(graphics.Height());
    // Factor from game pixels to real ones: a 1920 pixel wide window over a 640 wide game gives 3.
    // A game size of 0 gives 1 and avoids the division.
    const float sx = gameWidth > 0 ? realWidth / static_cast<float>(gameWidth) : 1.0f;
    const float sy = gameHeight > 0 ? realHeight / static_cast<float>(gameHeight) : 1.0f;
    const int lineHeight = ChatLineHeight();
    // Trims the height to whole text lines, measured in real pixels and turned back into game
    // ones. With h 100, sy 2 and lines of 16, 200 / 16 is cut to 12, so h becomes 12 * 16 / 2 +
    // 1.5 = 97.5.
    if (lineHeight > 0) h = std::trunc(h * sy / static_cast<float>(lineHeight)) * static_cast<float>(lineHeight) / sy + 1.5f;

    // Must come before the test of Changed, so that a piped line which raises it is laid out in
    // this same call.
    PipeChatChannel();

    bool rebuilt = false;
    if (TChatMessage::Changed == 1) {
        _chatMessageLines.clear();
        // The wrap width is in real pixels because the history is drawn at the window's
        // resolution: w 220 with sx 2 wraps at 400.
        const int wrapWidth = static_cast<int>(std::trunc((w - 20) * sx));
        for (const auto& message : TChatMessage::Messages) {
            std::string text = message->GetDisplayText();
            if (TConsole::_font) text = WordWrap(text, wrapWidth, *TConsole::_font);
            std::vector<std::string> lines;
            std::size_t start = 0;
            for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
                lines.push_back(text.substr(start, at - start));
            lines.push_back(text.substr(start));
            // Lines go in last first, so _chatMessageLines runs from the bottom of the window
            // upwards: a first message "a\nb" is stored as "b", "a". Index 0 is therefore the
            // lowest line, which the scrolling and drawing below rely on. Empty lines are dropped.
            for (auto line = lines.rbegin(); line != lines.rend(); ++line)
                if (!line->empty()) _chatMessageLines.push_back(*line);
        }
        _oldChatMessageFullText.clear();
        for (const auto& line : _chatMessageLines) _oldChatMessageFullText += line + "\n";
        _oldChatMessageFullTextHeight = static_cast<float>(lineHeight * static_cast<int>(_chatMessageLines.size()) + 4);
        TChatMessage::Changed = 0;
        rebuilt = true;
    }

    // How far the view can move up, in real pixels; 0 when the history fits. Text 644 high in a
    // view of 195 can scroll 449.
    const float maxScroll = std::max(0.0f, _oldChatMessageFullTextHeight - h * sy);
    if (rebuilt) {
        // An offset of 0 shows the bottom of the history. Text added there pushes the older lines
        // up, so the offset grows by the height of the lowest line, up to maxScroll. A view nearer
        // the bottom snaps back to 0.
        if (_chatScrollOffset > CHAT_SCROLL_HOLD && !_chatMessageLines.empty())
            _chatScrollOffset = std::min(maxScroll, _chatScrollOffset + static_cast<float>(ChatTextHeight(_chatMessageLines[0])));
        else
            _chatScrollOffset = 0;
    }

    if (_showingSubMenu == 0) {
        if (_chatWindowInvisible == 1 && BindedKeyDown("say") == 1.0f) {
            _chatWindowInvisible = 0;
            // The character loop below runs in this same call, so pending input is dropped first,
            // or the key that opened the line could be typed into it.
            FlushKeys();
        }
        if (_chatWindowInvisible == 0) {
            // Raised again on each call while the line is open, and cleared when the line is sent.
            if (GameEngine) GameEngine->_inputDisabled = 1;
            if (BindedKeyDown("down") > 0) _chatScrollOffset = std::max(0.0f, _chatScrollOffset - CHAT_SCROLL_STEP);
            if (BindedKeyDown("up") > 0) _chatScrollOffset = std::min(maxScroll, _chatScrollOffset + CHAT_SCROLL_STEP);
            // What is typed while the console is open or opening is the console's.
            for (int typed; !ConsoleHoldsKeys() && (typed = CurrentInput().GetChar()) != 0;) {
                // 8 is backspace; 13 and 10 are carriage return and line feed, and either one
                // sends the line.
                if (typed == 8) {
                    RemoveLastCharacter(_chatInput);
                } else if (typed == 13 || typed == 10) {
                    _chatWindowInvisible = 1;
                    // The text is cleared after ParseChat has received it. An empty line is passed
                    // on too.
                    TChatMessage::ParseChat(_chatInput);
                    if (GameEngine) GameEngine->_inputDisabled = 0;
                    _chatInput.clear();
                } else {
                    AppendUtf8(_chatInput, static_cast<char32_t>(typed));
                    // The whole line is escaped again after each character, so a typed bracket
                    // cannot start a tag in the input line, and ParseChat receives the escaped
                    // form.
                    _chatInput = EscapeBBCode(_chatInput);
                }
            }
        }
    }
    // 0 at the newest line and 1 at the oldest; also 0 when there is nothing to scroll, which
    // avoids dividing by zero.
    const float fraction = maxScroll > 0 ? _chatScrollOffset / maxScroll : 0.0f;

    const THudMedia& media = HudMedia();
    const bool shown = _chatWindowInvisible == 0;
    // The chat fades out as the in-game menu darkens the screen: darkness 0.25 leaves it at 0.75.
    const float alpha = 1.0f - _menuDarkness;
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(alpha);
    if (shown && media.ChatBorder) {
        DrawBorder(*media.ChatBorder, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
        if (const auto& bar = media.ChatScrollBar) {
            const float barX = std::trunc(x + w - static_cast<float>(bar->Width) - 2);
            bar->Draw(barX, std::trunc(y + 2), 0);
            bar->Draw(barX, std::trunc(y + 2 + (h - 4) - static_cast<float>(bar->Height)), 2);
            // The marker travels against the fraction, as 0 means the bottom. With y 100, h 116
            // and a picture 10 high the travel is 90, so it stands at 198 for the newest line and
            // at 108 for the oldest.
            bar->Draw(barX, std::trunc(y + 8 + (h - 16 - static_cast<float>(bar->Height)) * (1 - fraction)), 1);
        }
    }

    // From here until the second EmulateResolution call, coordinates are real pixels, hence the
    // factors sx and sy on the positions.
    EmulateResolution(static_cast<int>(realWidth), static_cast<int>(realHeight), 0);
    if (shown && media.ChatBorder) {
        const int boxX = static_cast<int>(x * sx), boxY = static_cast<int>(std::ceil((y + h - 1) * sy));
        const int boxW = static_cast<int>(std::floor(w * sx)), boxH = lineHeight + 7;
        DrawBorder(*media.ChatBorder, boxX, boxY, boxW, boxH);
        graphics.SetAlpha(0.1f);
        graphics.DrawRect(static_cast<float>(boxX), static_cast<float>(boxY), static_cast<float>(boxW),
                          static_cast<float>(boxH));
    }
    // Undoes the 0.1 used for the box's tint, which would otherwise carry over to the text.
    graphics.SetAlpha(alpha);
    if (!_chatMessageLines.empty()) {
        const float top = y * sy, bottom = (y + h) * sy;
        // Top of the lowest line, pushed down by the scroll offset. With bottom 400, a height of
        // 16 and an offset of 40 it is 421, below the view, and the line two places up lands at
        // 389.
        float ty = bottom - static_cast<float>(ChatTextHeight(_chatMessageLines[0])) + maxScroll * fraction - 3;
        // Cuts off the parts of lines that reach past the top or bottom of the history.
        SetViewport(0, static_cast<int>(top), static_cast<int>(realWidth), static_cast<int>(h * sy));
        for (const auto& line : _chatMessageLines) {
            const float height = static_cast<float>(ChatTextHeight(line));
            // Skips lines outside the view, with 4 pixels of slack at each end: for a top of 200
            // and a height of 16, a line at 188 is skipped and one at 189 is drawn.
            if (ty + 4 < bottom && ty + 4 + (height - 8) > top) DrawChatText("[o]" + line + "[/o]", (x + 2) * sx, ty);
            ty -= height;
        }
    }
    if (shown) {
        // The caret is on for one half second and off for the next: 1200 ms gives 2, even, so it
        // shows; 1700 ms gives 3 and it does not.
        const std::string caret = (MilliSecs() / 500) % 2 == 0 ? "_" : "";
        const std::string input = "[o]> " + _chatInput + caret + "[/o]";
        float tx = x * sx + 4;
        const float end = (x + w) * sx - 20;
        const float width = static_cast<float>(ChatTextWidth(input));
        // Text too wide for the box is moved left so that its end stays in view: with end 400 and
        // a width of 500 it starts at -100, and the viewport below cuts off its beginning.
        if (tx + width > end) tx = end - width;
        SetViewport(static_cast<int>(x * sx + 3), 0, static_cast<int>(w * sx - 6), static_cast<int>(realHeight));
        DrawChatText(input, tx, (y + h) * sy);
    }
    // The viewport and resolution are put back for whatever draws next, the viewport first, as it
    // is given in real pixels.
    SetViewport(0, 0, static_cast<int>(realWidth), static_cast<int>(realHeight));
    EmulateResolution(gameWidth, gameHeight, 0);
    graphics.SetAlpha(1);
}
