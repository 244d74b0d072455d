#pragma once
// Fills in what the session needs of the HUD and the in-game state for chat and votes: the
// chat list that received lines join, and the restart a passed vote asks for.
void WireHudServices();
