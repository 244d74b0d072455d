#pragma once
// The eight pickups that restore health or add armour. Like the weapon pickups they differ
// only in a row of one table; each row is its own class, registered by its name.
#include "game/pickup.h"

#include <cstdint>
#include <span>
#include <string>

struct TRestorePickupRow {
    const char* ClassName;
    const char* EditorName;
    bool GivesArmour;
    float Amount;
    const char* ImageFile;
    const char* SoundFile;
    int32_t Price;
    const char* Description;
    float WantThreshold;  // the movement bot wants it below this much health (armour)
};

std::span<const TRestorePickupRow> RestorePickupRows();

class TRestorePickup : public TPickup {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName;

    explicit TRestorePickup(const TRestorePickupRow& row);
    const TRestorePickupRow& Row() const { return _row; }

    // Host: event 7 (health) or 15 (armour); the amount is capped when it is applied.
    void GivePickup(const std::shared_ptr<TPlayer>& player) override;
    // Below the maximum only.
    int CanPlayerPickup(const std::shared_ptr<TPlayer>& player) override;
    float DoesPlayerWant(const std::shared_ptr<TPlayer>& player) override;

private:
    const TRestorePickupRow& _row;
};

template <std::size_t RowIndex>
class TRestorePickupOf final : public TRestorePickup {
public:
    TRestorePickupOf() : TRestorePickup(RestorePickupRows()[RowIndex]) {}
};

// The rows by their class names (the table checks that the names match).
using TDrinkPickup = TRestorePickupOf<0>;
using TNachosPickup = TRestorePickupOf<1>;
using TMedipackPickup = TRestorePickupOf<2>;
using TPillContainerPickup = TRestorePickupOf<3>;
using TPillPickup = TRestorePickupOf<4>;
using TSmallArmourPickup = TRestorePickupOf<5>;
using TMediumArmourPickup = TRestorePickupOf<6>;
using TLargeArmourPickup = TRestorePickupOf<7>;

void RegisterRestorePickupClasses();
