#pragma once
// The avatar of a participant, as far as the in-game state, the session and the interactive
// objects read it so far: its owner, whether its interact key is down, whether it is placing a
// grenade and whether it is dead.
// Every live player is in PlayerList; the starting weapon names are the class's own, set by
// scripts and put back by every game-mode reset.
#include "game/network_entity.h"
#include "platform/object_list.h"

#include <cstdint>
#include <string>

class TPlayer : public TNetworkEntity {
public:
    static std::string StartingWeaponName;          // "Pistol"
    static std::string StartingWeaponModifierName;  // ""

    int32_t _interactDown = 0;
    int32_t _placingGrenade = 0;
    int32_t _dead = 0;  // 1 once killed

    // Leaves PlayerList.
    void Dispose() override;
};

extern TObjectList<TPlayer> PlayerList;
