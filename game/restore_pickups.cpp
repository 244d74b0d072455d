/*
 * Turns a table of eight rows into eight pickup classes that share one implementation. A row's
 * position becomes the template index of its class, and the constructor copies the media, price
 * and text from that row. Afterwards the row is read through a reference to decide who may take
 * the pickup, how much a bot wants it and what the host gives.
 */
#include "game/restore_pickups.h"

#include "game/host_role.h"
#include "game/player.h"
#include "platform/reflection.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// The order is fixed by the aliases in the header, which pick their row by number: row 3 is
// TPillContainerPickup.
constexpr std::array<TRestorePickupRow, 8> RESTORE_PICKUP_ROWS = {{
    {"TDrinkPickup", "Drink Pickup", false, 50, "Drink.ini", "swallow.wav", 250, "Buy Drink <+50 Health>", 50},
    {"TNachosPickup", "Nachos Pickup", false, 50, "Nachos.ini", "eat.wav", 250, "Buy Nachos <+50 Health>", 50},
    {"TMedipackPickup", "Medipack Pickup", false, 100, "Medipack.ini", "swallow.wav", 500,
     "Buy Medipack <+100 Health>", 25},
    {"TPillContainerPickup", "Pill Container Pickup", false, 25, "PillContainer.ini", "swallow.wav", 125,
     "Buy Pill Container <+25 Health>", 75},
    {"TPillPickup", "Pill Pickup", false, 10, "Pill.ini", "swallow.wav", 50, "Buy Pill <+10 Health>", 90},
    {"TSmallArmourPickup", "Small Armour Pickup", true, 25, "armour_small.ini", "swallow.wav", 50,
     "Buy Small Armour <+25 Armour>", 90},
    {"TMediumArmourPickup", "Medium Armour Pickup", true, 25, "armour_medium.ini", "swallow.wav", 125,
     "Buy Medium Armour <+25 Armour>", 75},
    {"TLargeArmourPickup", "Large Armour Pickup", true, 100, "armour_large.ini", "swallow.wav", 505,
     "Buy Large Armour <+100 Armour>", 25},
}};

// Stops the build when a row is moved without its alias; otherwise a class would be registered
// under one name and behave as another.
static_assert(std::string_view(RESTORE_PICKUP_ROWS[0].ClassName) == "TDrinkPickup" &&
              std::string_view(RESTORE_PICKUP_ROWS[1].ClassName) == "TNachosPickup" &&
              std::string_view(RESTORE_PICKUP_ROWS[2].ClassName) == "TMedipackPickup" &&
              std::string_view(RESTORE_PICKUP_ROWS[3].ClassName) == "TPillContainerPickup" &&
              std::string_view(RESTORE_PICKUP_ROWS[4].ClassName) == "TPillPickup" &&
              std::string_view(RESTORE_PICKUP_ROWS[5].ClassName) == "TSmallArmourPickup" &&
              std::string_view(RESTORE_PICKUP_ROWS[6].ClassName) == "TMediumArmourPickup" &&
              std::string_view(RESTORE_PICKUP_ROWS[7].ClassName) == "TLargeArmourPickup");

// Expands to one registration per index, pairing the class of row N with the name in row N.
template <std::size_t... Rows>
void RegisterEachRestorePickup(std::index_sequence<Rows...>)
{
    (RegisterType<TRestorePickupOf<Rows>, TRestorePickup>(RESTORE_PICKUP_ROWS[Rows].ClassName), ...);
}

}  // namespace

std::span<const TRestorePickupRow> RestorePickupRows() { return RESTORE_PICKUP_ROWS; }

// Keeps a reference to the row, so the row must outlive the pickup; rows of the static table do.
TRestorePickup::TRestorePickup(const TRestorePickupRow& row) : EditorName(row.EditorName), _row(row)
{
    UseMedia(row.ImageFile, row.SoundFile);
    InteractPrice = row.Price;
    InteractDescription = row.Description;
    InteractModifier.clear();
}

// A client only plays the sound. The host changes the player's values through the Invoke calls.
void TRestorePickup::GivePickup(const std::shared_ptr<TPlayer>& player)
{
    if (!IsHost()) {
        PlayPickupSoundFor(*player);
        return;
    }
    if (_row.GivesArmour)
        player->InvokeGiveArmour(_row.Amount);
    else
        player->InvokeGiveHealth(_row.Amount);
}

// The comparison is strict: with a maximum of 100, a player at 99 may take it and one at 100 may
// not.
int TRestorePickup::CanPlayerPickup(const std::shared_ptr<TPlayer>& player)
{
    if (_row.GivesArmour) return player->_armour < player->_maxArmour ? 1 : 0;
    return player->_health < player->_maxHealth ? 1 : 0;
}

// The want grows as the value falls. For the drink, with threshold 50, health 51 gives 0, 50 gives
// 1, 25 gives 2, and both 1 and 0 give 50.
float TRestorePickup::DoesPlayerWant(const std::shared_ptr<TPlayer>& player)
{
    const float value = _row.GivesArmour ? player->_armour : player->_health;
    if (value > _row.WantThreshold) return 0.0f;
    // Nothing left at all is wanted as much as one point left.
    return _row.WantThreshold / std::max(value, 1.0f);
}

void RegisterRestorePickupClasses()
{
    RegisterType<TRestorePickup, TPickup>("TRestorePickup")
        .Field("EditorEnabled", &TRestorePickup::EditorEnabled)
        .Field("EditorName", &TRestorePickup::EditorName);
    RegisterEachRestorePickup(std::make_index_sequence<RESTORE_PICKUP_ROWS.size()>());
}
