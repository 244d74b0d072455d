#pragma once
// Draws the console panel: background, product name and version, input line, completion
// box and the log, slid down by the panel's current height.

void DrawConsolePanel();
