/*
 * Passes drawing and measuring on to the console's font, which is looked up on every call, so
 * callers need no check of their own.
 */
#include "engine/console/console_text.h"

#include "engine/console/console.h"
#include "engine/graphics/bitmap_font.h"

void DrawConsoleText(const std::string& text, float x, float y)
{
    if (TConsole::_font) TConsole::_font->DrawText(text, x, y, 1);
}

int ConsoleTextWidth(const std::string& text)
{
    return TConsole::_font ? TConsole::_font->TextWidth(text, 1) : 0;
}

int ConsoleTextHeight(const std::string& text)
{
    return TConsole::_font ? TConsole::_font->TextHeight(text, 1) : 0;
}
