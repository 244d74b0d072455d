#pragma once
// Fills in what the session and the script natives need of the HUD: the chat list that
// received lines join, the restart a passed vote asks for, the message box, the cut-scenes,
// the HUD's media and the player's values on its panel.
void WireHudServices();
// The main menu lays the in-game menu's background over its own (part of WireHudServices).
void WireMenuBackground();
