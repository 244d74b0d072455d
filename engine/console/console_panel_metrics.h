#pragma once
// Sizes of the console panel in the window's pixels.

// The panel's full height: a third of the window (integer division).
float ConsolePanelHeight();
// How many log lines fit into the panel; 0 without a console font.
int ConsoleVisibleLogLines();
