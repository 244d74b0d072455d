// Map files as the in-game state loads them, after the world's reader: dynamic paths, the
// map's settings, background, music, game mode and script, the entities' start; then one game
// tick. The first byte picks the side: odd, the host; even, a client. The rest is the file.
#include "fuzz_game.h"
#include "fuzz_support.h"
#include "game/game_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WarmUpGameplay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const auto state = (data[0] & 1) ? StartGameHost() : StartGameClient("");
    state->LoadMap(ServeBytes("fuzz.map", data + 1, size - 1));
    // An input that makes the client leave the game ends the in-game state.
    if (CurrentGameState() == state.get()) state->Update();
    EndGameSession();
    return 0;
}
