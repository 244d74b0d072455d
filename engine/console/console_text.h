#pragma once
// Text in the console font with its tags interpreted. Without the font (its files were
// missing) nothing is drawn and every text measures 0.
#include <string>

void DrawConsoleText(const std::string& text, float x, float y);
int ConsoleTextWidth(const std::string& text);
int ConsoleTextHeight(const std::string& text);
