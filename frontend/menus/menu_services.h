#pragma once
// Fills in the engine's menu services (EngineServices().Menus) with the menu system and the
// title screen, the in-game menu over the HUD, and the sounds of votes; called once at
// start-up.
void WireMenuServices();
