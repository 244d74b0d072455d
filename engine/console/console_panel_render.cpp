/*
 * Paints the console panel from the state that TConsole holds. The panel's top is its current
 * height minus its full height, so a partly open panel starts above the window and slides down as
 * the height grows. Background and edge line come first, then the product texts and the input
 * line, then the completion box if an open console has typed text, and the log last.
 */
#include "engine/console/console_panel_render.h"

#include "engine/console/console.h"
#include "engine/console/console_function.h"
#include "engine/console/console_text.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

const char* const PRODUCT_NAME = "Drovask";
const char* const VERSION_TEXT = "Version: 323";

void DrawCompletionBox(float top, float fullHeight)
{
    const auto matches = ConsoleCompletions(TConsole::_input);
    const int shown = std::min(static_cast<int>(matches.size()), TConsole::_maxCompletions);
    const int lineHeight = ConsoleTextHeight("|");
    const float width = static_cast<float>(GraphicsWidth());
    // The box hangs from the panel's lower edge and overlaps it by 2 pixels. With 5 rows of height
    // 16 it is 90 high, 10 of which is margin.
    const float boxY = top + fullHeight - 2;
    const float boxHeight = static_cast<float>(lineHeight * shown + 10);

    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(200, 200, 200);
    device.DrawRect(10, boxY, width, boxHeight);
    device.SetColor(0, 0, 0);
    DrawHollowRect(10, static_cast<int>(boxY), static_cast<int>(width), static_cast<int>(boxHeight));

    float rowY = boxY + 5;
    // A negative selection means that no row is highlighted.
    if (TConsole::_selection >= 0) {
        device.SetColor(170, 170, 170);
        device.DrawRect(13, rowY - 2 + static_cast<float>(TConsole::_selection * lineHeight), width,
                        static_cast<float>(lineHeight + 4));
    }
    device.SetColor(255, 255, 255);
    const int total = static_cast<int>(matches.size());
    for (int row = 0; row < shown; ++row) {
        // When the matches do not fit, the last row gives the number left out: 12 matches in 5
        // rows show 4 entries and then "8 other entry(s) found."
        if (total > shown && row == shown - 1)
            DrawConsoleText(std::to_string(total - (shown - 1)) + " other entry(s) found.", 15, rowY);
        else
            DrawConsoleText(matches[row]->Description, 15, rowY);
        rowY += static_cast<float>(ConsoleTextHeight(matches[row]->Name));
    }
}

void DrawLog(float top, float fullHeight, const std::string& inputText)
{
    const int lineHeight = ConsoleTextHeight("|");
    const int lines = lineHeight > 0 ? static_cast<int>(fullHeight / static_cast<float>(lineHeight)) : 0;
    const int count = static_cast<int>(TConsole::_log.size());
    // Starts one text height above the input line. With top 0, a full height of 200 and text 16
    // high, the input line is at 181 and the newest message at 165.
    float y = top + fullHeight - 2 * static_cast<float>(ConsoleTextHeight(inputText)) - 3;
    for (int index = TConsole::_scroll; index < TConsole::_scroll + lines; ++index) {
        // The scroll offset may point outside the log, so such indices are passed over.
        if (index < 0 || index >= count) continue;
        // Only a drawn line moves y, so once y has climbed above the window the remaining lines
        // are skipped as well.
        if (y < static_cast<float>(-lineHeight) || y > fullHeight - static_cast<float>(lineHeight)) continue;
        // Index 0 is the newest message: in a log of 10 it reads entry 9, and higher indices go
        // further back and further up the panel.
        const std::string& line = TConsole::_log[count - 1 - index];
        DrawConsoleText(line, 3, y);
        y -= static_cast<float>(ConsoleTextHeight(line));
    }
}

}  // namespace

void DrawConsolePanel()
{
    const float width = static_cast<float>(GraphicsWidth());
    const float fullHeight = static_cast<float>(GraphicsHeight() / 3);
    // A full height of 200 and a current height of 50 give -150, which leaves the lowest quarter
    // of the panel in view.
    const float top = TConsole::_height - fullHeight;
    TGraphicsDevice& device = CurrentGraphics();

    if (TConsole::_background) TConsole::_background->DrawRect(0, top, width, fullHeight, 0);
    device.SetColor(0, 0, 0);
    device.DrawLine(0, top + fullHeight - 1, width, top + fullHeight - 1, true);

    device.SetColor(255, 255, 255);
    const float nameY = top + 3;
    DrawConsoleText(PRODUCT_NAME, width - static_cast<float>(ConsoleTextWidth(PRODUCT_NAME)) - 3, nameY);
    DrawConsoleText(VERSION_TEXT, width - static_cast<float>(ConsoleTextWidth(VERSION_TEXT)) - 3,
                    nameY + static_cast<float>(ConsoleTextHeight(PRODUCT_NAME)));

    const std::string inputText = "-> " + TConsole::_input;
    DrawConsoleText("> " + TConsole::_input, 3, top + fullHeight - static_cast<float>(ConsoleTextHeight(inputText)) - 3);

    if (!TConsole::_input.empty() && TConsole::_state == TConsole::STATE_OPEN) DrawCompletionBox(top, fullHeight);
    DrawLog(top, fullHeight, inputText);
}
