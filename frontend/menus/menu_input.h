#pragma once
// The menus' two input queries. Besides whatever the player bound to the five menu actions
// ("up", "down", "left", "right", "fire"), the arrow keys and the space bar always work. The
// menus are driven by keys alone: a mouse button bound to one of the actions (the left one
// fires in play) neither selects nor moves anything in a menu or dialog.
#include <string>

// 1 while the action is fully held (a half-deflected stick does not count), else 0.
int GUIBindedKeyDown(const std::string& action);
// 1 once for each press of the action, else 0.
int GUIBindedKeyHit(const std::string& action);

// Marks the keys of the five menu actions for the next input poll. Hits are polled only for
// keys asked about; the menu system calls this every update, so a press that nothing took
// in its update (up during a button's flash, fire while a screen slides in) is forgotten
// instead of acting later.
void MarkMenuKeysForPolling();

// Tells the console whether a shown text box has the focus, so that a key which types is not
// also the trigger of a key-bound console command.
void PassTypingKeysToFocusedTextBox();
