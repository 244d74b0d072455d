#include "game/hud_wiring.h"

#include "engine/core/engine_services.h"
#include "game/chat_message.h"
#include "game/game_state.h"
#include "net/network_game_interface.h"
#include "net/vote_services.h"
#include "script/natives/native_session_services.h"

void WireHudServices()
{
    NetworkGameServices().ShowChat = [](const std::string& text, int32_t to, int32_t from, int32_t action) {
        TChatMessage::Create(text, to, from, action);
    };
    auto& natives = NativeSessionServices();
    natives.OpenMessageBox = [](const std::string& text, int32_t portrait) {
        if (auto* state = CurrentGameState()) state->OpenMessageBox(text, portrait, nullptr);
    };
    natives.CloseMessageBox = [] {
        if (auto* state = CurrentGameState()) state->CloseMessageBox();
    };
    natives.IsMessageBoxOpen = [] {
        const auto* state = CurrentGameState();
        return state && state->IsMessageBoxOpen() == 1;
    };
    natives.StartCutscene = [] {
        if (auto* state = CurrentGameState()) state->StartCutscene();
    };
    natives.EndCutscene = [] {
        if (auto* state = CurrentGameState()) state->EndCutscene();
    };
    natives.InCutscene = [] {
        const auto* state = CurrentGameState();
        return state && state->_inCutscene == 1;
    };
    EngineServices().Gameplay.LoadGameStateMedia = [] { TGameState::LoadMedia(); };
    VoteServices().RestartMap = [] {
        if (auto* state = CurrentGameState()) state->RestartMap();
    };
}
