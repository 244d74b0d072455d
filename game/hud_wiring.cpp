#include "game/hud_wiring.h"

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
    VoteServices().RestartMap = [] {
        if (auto* state = CurrentGameState()) state->RestartMap();
    };
}
