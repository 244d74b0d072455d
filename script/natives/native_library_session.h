#pragma once
// Natives through which game-mode and map scripts see the session's participants, the shared
// inventory and scores, chat, the shop and the message box, and set the rules of play, zombie
// spawning, the game mode and cutscenes. What they reach of the layers above goes through
// NativeSessionServices().

// Session and participants.
void RegisterParticipantNatives();
void RegisterInventoryNatives();
// Participants' and shared scores, the profile's rank and HasEnoughScore.
void RegisterScoreNatives();
// Shop items, loadout slots and the message box.
void RegisterShopNatives();
// Starting weapon, friendly fire, player-versus-player, spawning and HUD switches.
void RegisterRulesNatives();
// Night mode, zombie kinds and limits, difficulty.
void RegisterSpawningNatives();
void RegisterGameModeNatives();
void RegisterCutsceneNatives();

// Every group above, in that order.
void RegisterSessionNatives();
