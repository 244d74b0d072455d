#pragma once
// The menus' two input queries. Besides whatever the player bound to the five menu actions
// ("up", "down", "left", "right", "fire"), the arrow keys and the space bar always work.
#include <string>

// 1 while the action is fully held (a half-deflected stick does not count), else 0.
int GUIBindedKeyDown(const std::string& action);
// 1 once for each press of the action, else 0.
int GUIBindedKeyHit(const std::string& action);
