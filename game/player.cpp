#include "game/player.h"

std::string TPlayer::StartingWeaponName = "Pistol";
std::string TPlayer::StartingWeaponModifierName;

TObjectList<TPlayer> PlayerList;

void TPlayer::Dispose()
{
    PlayerList.Remove(this);
    TNetworkEntity::Dispose();
}
