#pragma once
// Fills in the engine's menu services (EngineServices().Menus) with the menu system and the
// screens (the title screen, the credits, hosting and joining), and the menus' view of the
// game session; called once at start-up.
void WireMenuServices();
