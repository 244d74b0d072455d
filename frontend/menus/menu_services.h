#pragma once
// Fills in the engine's menu services (EngineServices().Menus) with the menu system and the
// screens (the title screen, the credits, hosting and joining), the menus' view of the game
// session, the in-game menu over the HUD and the sounds of votes; called once at start-up.
void WireMenuServices();
