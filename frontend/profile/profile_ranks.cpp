// The experience curve, ranks, stat points and the perks a profile's rank, items and spent
// stat points add up to.
#include "engine/log.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_slots.h"
#include "frontend/profile/rank_statistic.h"
#include "platform/text.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/weapons/weapon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The curve runs one rank past MAX_RANK.
constexpr int32_t LAST_CURVE_RANK = TProfile::MAX_RANK + 1;

// Total XP of ranks 1 to 100: each step grows by a factor that falls off with the rank,
// worked out in double precision from the single-precision constants.
std::array<int32_t, LAST_CURVE_RANK + 1> MakeRankCurve()
{
    // Index 0 stays 0, so that a rank can be used directly as the index.
    std::array<int32_t, LAST_CURVE_RANK + 1> totals{};
    int64_t total = TProfile::START_RANK_XP, step = TProfile::START_RANK_XP;
    totals[1] = static_cast<int32_t>(total);
    for (int32_t rank = 1; rank < LAST_CURVE_RANK; ++rank) {
        // The growth factor shrinks with the rank until it meets RANK_SLOPE_MIN.
        const double slope = std::max(static_cast<double>(TProfile::RANK_SLOPE_MIN),
                                      static_cast<double>(TProfile::RANK_SLOPE) -
                                          static_cast<double>(TProfile::RANK_SLOPE_FALLOFF) * rank);
        // With a total and step of 100 and a slope of 1.5, the next total is 250 and the next step
        // 150. The step is taken from the truncated total, so the rounding carries into later
        // ranks.
        const int64_t next = static_cast<int64_t>(std::trunc(static_cast<double>(total) + slope * static_cast<double>(step)));
        step = next - total;
        total = next;
        totals[rank + 1] = static_cast<int32_t>(total);
    }
    return totals;
}

// The items of the enabled, filled slots in slot order.
std::vector<const TItem*> EnabledSlotItems(const std::vector<Ref<TEquippedItem>>& slots)
{
    const TProfileSlotFlags flags = CurrentProfileSlotFlags();
    // Borrowed pointers, valid only while the slots keep their items.
    std::vector<const TItem*> items;
    // The second bound covers a list shorter than the slot count.
    for (int32_t slot = 0; slot < PROFILE_SLOT_COUNT && slot < static_cast<int32_t>(slots.size()); ++slot)
        if (flags[slot] != 0 && slots[slot] && slots[slot]->Item) items.push_back(slots[slot]->Item.get());
    return items;
}

// The first weapon that an enabled item names in the field, found by the lookup.
Ref<TWeapon> FirstStartingWeapon(const std::vector<Ref<TEquippedItem>>& slots, std::string TItem::*field,
                                 Ref<TWeapon> (*lookup)(const std::string&))
{
    for (const TItem* item : EnabledSlotItems(slots)) {
        const std::string name = Trim(item->*field);
        if (name.empty()) continue;
        // A name the lookup does not know does not end the search; the next enabled item gets its
        // turn.
        if (auto weapon = lookup(name)) return weapon;
    }
    return nullptr;
}

}  // namespace

int32_t TProfile::XPForRank(int32_t rank)
{
    // Built once, on the first call.
    static const auto curve = MakeRankCurve();
    if (rank <= 0 || rank > LAST_CURVE_RANK) return 0;
    return curve[rank];
}

// Finds the first rank whose total lies above XP and steps back one, so reaching a total exactly
// is enough: START_RANK_XP gives rank 1, one point less gives rank 0.
int32_t TProfile::CurrentRank() const
{
    for (int32_t rank = 1; rank <= MAX_RANK; ++rank)
        if (XPForRank(rank) > XP) return rank - 1;
    return MAX_RANK;
}

int32_t TProfile::XPForNextRank() const
{
    for (int32_t rank = 1; rank <= MAX_RANK; ++rank)
        if (XPForRank(rank) > XP) return XPForRank(rank);
    // Reached once XP covers the total of MAX_RANK, when no further rank can be earned.
    return TOP_RANK_NEXT_XP;
}

// Returns true only when the rank rises. A negative amount lowers XP, and Rank may fall with it.
bool TProfile::AddXP(int32_t amount)
{
    const int32_t before = CurrentRank();
    // The multiplier is that of the rank held before the award, and fractions are cut off: 7 XP at
    // 1.25 is 8.75 and counts as 8.
    double gained = std::trunc(static_cast<double>(amount) * CachedRankStatistic(before).XPModifier);
    // Converting NaN to an integer is undefined, so it counts as no gain.
    if (std::isnan(gained)) gained = 0;
    // Far beyond the int range either way, so the saturated sum stays exact.
    gained = std::clamp(gained, -1e12, 1e12);
    XP = SaturatedInt(int64_t{XP} + static_cast<int64_t>(gained));
    Rank = CurrentRank();
    // Without a rise in rank nothing is logged or saved here, though XP and Rank are already
    // updated.
    if (Rank <= before) return false;
    Log("Ranked up to level " + std::to_string(Rank), 3);
    AutoSave();
    return true;
}

// The exact flag wins over the cached one. An exact result may be the table's own entry, so
// changing it changes the table; the cached one is copied to keep the shared cache intact, and the
// accumulated one is fresh.
Ref<TRankStatistic> TProfile::GetRankStatistics(int32_t rank, int exact, int cached)
{
    if (exact == 1) return ExactRankStatistic(rank);
    if (cached == 1) return std::make_shared<TRankStatistic>(CachedRankStatistic(rank));
    return AccumulatedRankStatistic(rank);
}

// Multiplies the factors of the rank, the enabled items and the spent points, then applies the
// limits. It goes by the Rank field and not by XP, because a participant's rank can be set without
// any XP. Credits and ExtraModifiers come from the rank table alone.
Ref<TRankStatistic> TProfile::GetRankStats() const
{
    auto stats = TRankStatistic::CreateDefault(Rank);
    CachedRankStatistic(Rank).AddToStatistic(*stats);

    for (const TItem* each : EnabledSlotItems(Items)) {
        // Item factors compound: a rank factor of 1.1 and an item factor of 1.2 make 1.32.
        const TItem& item = *each;
        stats->AmmoCapacityModifier *= item.Status_Ammo_Capacity;
        stats->HealthModifier *= item.Status_Health;
        stats->SpeedModifier *= item.Status_Speed;
        stats->RateOfFireModifier *= item.Status_Rate_Of_Fire;
        stats->DamageModifier *= item.Status_Damage;
        stats->PriceModifier *= item.Status_Price;
        stats->ReloadSpeedModifier *= item.Status_Reload_Speed;
        stats->XPModifier *= item.Status_XP;
    }

    // Points add up inside one factor: 5 points at an increment of 0.02 would give 1.1, not 1.02
    // multiplied five times.
    stats->HealthModifier *= 1.0f + StatHealth * STAT_HEALTH_INCREMENT;
    stats->SpeedModifier *= 1.0f + StatSpeed * STAT_SPEED_INCREMENT;
    stats->DamageModifier *= 1.0f + StatDamage * STAT_DAMAGE_INCREMENT;
    stats->AmmoCapacityModifier *= 1.0f + StatAmmoCapacity * STAT_AMMOCAPACITY_INCREMENT;
    stats->RateOfFireModifier *= 1.0f + StatRateOfFire * STAT_RATEOFFIRE_INCREMENT;
    stats->ReloadSpeedModifier *= 1.0f + StatReloadSpeed * STAT_RELOADSPEED_INCREMENT;
    stats->XPModifier *= 1.0f + StatXP * STAT_XP_INCREMENT;
    stats->PriceModifier *= 1.0f + StatPrice * STAT_PRICE_INCREMENT;

    // The limits must follow all the multiplications, or a later factor could pass them. Four
    // factors have a ceiling, the other four a floor.
    stats->AmmoCapacityModifier = std::min(stats->AmmoCapacityModifier, STAT_AMMOCAPACITY_MAX);
    stats->HealthModifier = std::min(stats->HealthModifier, STAT_HEALTH_MAX);
    stats->SpeedModifier = std::min(stats->SpeedModifier, STAT_SPEED_MAX);
    stats->DamageModifier = std::min(stats->DamageModifier, STAT_DAMAGE_MAX);
    stats->RateOfFireModifier = std::max(stats->RateOfFireModifier, STAT_RATEOFFIRE_MIN);
    stats->ReloadSpeedModifier = std::max(stats->ReloadSpeedModifier, STAT_RELOADSPEED_MIN);
    stats->PriceModifier = std::max(stats->PriceModifier, STAT_PRICE_MIN);
    stats->XPModifier = std::max(stats->XPModifier, STAT_XP_MIN);
    return stats;
}

void TProfile::SpendStat(int32_t)
{
    // Never goes above the credits the rank grants; the 64-bit sum cannot overflow.
    SpentCredits = std::min(SaturatedInt(int64_t{SpentCredits} + 1), GetRankStats()->Credits);
}

int32_t TProfile::StatPoints() const
{
    // With 3 credits and 5 spent the difference is -2, which is reported as 0.
    return std::max(0, SaturatedInt(int64_t{GetRankStats()->Credits} - SpentCredits));
}

Ref<TWeapon> TProfile::GetStartingWeapon() const
{
    // The member pointer picks the item field to search; the result is null when no enabled item
    // yields a weapon.
    return FirstStartingWeapon(Items, &TItem::Status_Starting_Weapon, &TWeapon::GetByName);
}

Ref<TWeapon> TProfile::GetStartingWeaponModifier() const
{
    return FirstStartingWeapon(Items, &TItem::Status_Starting_Weapon_Modifier, &TWeapon::GetModifierByName);
}

float TProfile::GetStartingArmour() const
{
    // A negative value means the item sets no armour. Zero is a real answer and stops the search.
    for (const TItem* item : EnabledSlotItems(Items))
        if (item->Status_Starting_Armour >= 0) return item->Status_Starting_Armour;
    return 0.0f;
}
