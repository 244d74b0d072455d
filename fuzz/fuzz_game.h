#pragma once
// What the gameplay harnesses share: the program's classes, the script natives and the
// gameplay layer wired as the start-up wires them, the packed game data mounted, and a fresh
// session with a fresh in-game state for every input. The shipped start map is what a game
// holds while packets arrive.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class TGameState;

// The start map as the game names it inside the packed data.
extern const std::string FUZZ_START_MAP;
// The start map with every layer cut to 8 x 8 tiles: its properties, entities, game mode and
// script, read in a fraction of the time.
const std::string& CompactStartMap();

// A client session, made current, joined as participant 0 of a running game with the host as
// participant 1; the engine's state is a fresh in-game state that has loaded the map, if one
// is named. The state is returned held: a session the input makes the client leave replaces
// it as the engine's state.
std::shared_ptr<TGameState> StartGameClient(const std::string& map);
// A host session, made current, with participant 0 joined; the in-game state is fresh and
// has loaded no map.
std::shared_ptr<TGameState> StartGameHost();
// A host session as StartGameHost makes it, with participant 1 ("Second") joined as well.
std::shared_ptr<TGameState> StartGameHostWithTwo();
// The host of a game on the compact start map (StartGameHostWithTwo), where participant 0's
// avatar has spawned, with a zombie and a destroyable barrel beside it. Dynamic ids are given
// out from 0 again, so every input finds the same entities under the same ids.
std::shared_ptr<TGameState> StartGameHostPlaying();
// Plays a client and a host game once, so the media, weapons and maps a game loads the first
// time are there before the first input: loading them is no input's time. For the harnesses'
// LLVMFuzzerInitialize.
void WarmUpGameplay();
// Leaves the in-game state, disposes what the game made and closes the session.
void EndGameSession();
// Hands each payload of the input (fuzz_session.h's SplitPayloads) to the client's socket as
// a packet of the kind its first byte picks from packets (the byte modulo their number), the
// rest being its body, framed as the game's own sender frames it; then runs the session's
// update twice and, while the client is still in the game, one game tick.
void PlayPickedPackets(const std::shared_ptr<TGameState>& state, const uint8_t* data, std::size_t size,
                       std::span<const int> packets);
// Hands each payload of the input to the host as a packet a participant sends: the first
// byte picks the packet (the byte modulo their number) and the participant (the byte divided
// by their number, modulo 2), the rest is its body; then runs the session's update twice and
// one game tick.
void PlayPickedParticipantPackets(const std::shared_ptr<TGameState>& state, const uint8_t* data, std::size_t size,
                                  std::span<const int> packets);
