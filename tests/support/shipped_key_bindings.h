// The key bindings the game ships with, taken from a configuration file as the game takes them
// from its own, for tests and benchmarks that press keys as a player does.
#pragma once

#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/game_ini_file.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"

#include <string>

inline void UseKeyBindingsOf(const std::string& configurationFile)
{
    InitializeKeyTables();
    auto& keys = EngineServices().Keys;
    keys.KeyFromName = KeyFromIdent;
    keys.KeyFromAction = KeyFromAction;
    keys.Bind = BindKey;
    keys.Unbind = UnBindKey;
    TGameINIFile shipped;
    shipped.Load(configurationFile);
    GameEngine->_configFile->Keys_Key = shipped.Keys_Key;
    GameEngine->LoadKeys();
}
