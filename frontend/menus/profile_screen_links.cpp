#include "frontend/menus/profile_screen_links.h"

#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "frontend/menus/start_menu_screen.h"

bool EngineInGame()
{
    const auto& isGameState = EngineServices().Gameplay.IsGameState;
    return GameEngine && isGameState && isGameState(GameEngine->_state.get());
}

void ReturnToGameHub() { std::make_shared<TStartMenuScreen>()->Activate(0); }

void ReturnToHubOrInGameMenu()
{
    ReturnToGameHub();
}
