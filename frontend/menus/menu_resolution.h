#pragma once
// Menus are laid out and drawn in the game's virtual resolution (Graphics:Game_Width x
// Graphics:Game_Height); around them the host works in the window's (Graphics:Width x
// Graphics:Height). Without a game engine both leave the resolution as it is.

void UseMenuResolution();
void UseWindowResolution();
