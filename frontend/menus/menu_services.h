#pragma once
// Fills in the engine's menu services (EngineServices().Menus) with the menu system and the
// screens (the title screen, the credits, hosting and joining); called once at start-up.
void WireMenuServices();
