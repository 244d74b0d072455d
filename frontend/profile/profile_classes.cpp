/*
 * Registers by name the fields that the profile file walks, for the profile and the state class it
 * derives from. Stored fields are looked up under these names on loading, so a renamed one no
 * longer finds its value in older files.
 */
#include "frontend/profile/profile_classes.h"

#include "frontend/profile/profile.h"
#include "platform/reflection.h"
#include "world/items/equipped_item.h"

void RegisterProfileClasses()
{
    // The base goes first, since the profile's registration names it as its parent.
    RegisterType<TState>("TState").Field("DontRenderOverlays", &TState::DontRenderOverlays);
    RegisterType<TProfile, TState>("TProfile")
        .Field("AutoSaveLocation", &TProfile::AutoSaveLocation)
        .Field("Items", &TProfile::Items)
        .Field("XP", &TProfile::XP)
        .Field("Rank", &TProfile::Rank)
        .Field("SpentCredits", &TProfile::SpentCredits)
        .Field("StatHealth", &TProfile::StatHealth)
        .Field("StatSpeed", &TProfile::StatSpeed)
        .Field("StatDamage", &TProfile::StatDamage)
        .Field("StatAmmoCapacity", &TProfile::StatAmmoCapacity)
        .Field("StatRateOfFire", &TProfile::StatRateOfFire)
        .Field("StatReloadSpeed", &TProfile::StatReloadSpeed)
        .Field("StatXP", &TProfile::StatXP)
        .Field("StatPrice", &TProfile::StatPrice)
        .Field("PickedUpCoins", &TProfile::PickedUpCoins)
        .Field("SpentCoins", &TProfile::SpentCoins)
        .Field("Username", &TProfile::Username)
        .Field("RunCount", &TProfile::RunCount)
        .Field("Fingerprint", &TProfile::Fingerprint);
}
