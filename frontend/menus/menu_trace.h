#pragma once
// Log lines that say when the menus are ready for the next key: a screen or dialog that has
// come in takes keys from then on, and a key that moves the focus says where it went. Someone
// (or a test) driving the menus by keys waits for them instead of guessing how long a slow
// machine takes.
#include "platform/object.h"

class TMenuElement;

// "Menu <class> takes keys."
void LogMenuTakesKeys(const TObject& screenOrDialog);
// "Menu focus on <class>", with a button's text.
void LogMenuFocus(const TMenuElement& element);
