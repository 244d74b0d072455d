#pragma once
// The perks of the ranks: one entry per line of the rank table ("pak::Bin\Config\Ranks.ini"),
// and the statistic accumulated from every entry up to a rank, which the player's avatar,
// weapons and purchases use.
#include "platform/object.h"

#include <cstdint>
#include <string>
#include <vector>

class TRankStatistic : public TObject {
public:
    int32_t Rank = 0;
    std::string Modifier = "credits";  // the perk's key as the table writes it
    float AmmoCapacityModifier = 0;
    float HealthModifier = 0;
    float SpeedModifier = 0;
    float RateOfFireModifier = 0;
    float DamageModifier = 0;
    float PriceModifier = 0;
    float ReloadSpeedModifier = 0;
    int32_t Credits = 0;
    float XPModifier = 0;
    std::vector<std::string> ExtraModifiers;

    // A statistic of that rank and key with every multiplier 1.0 and no credits.
    static Ref<TRankStatistic> CreateDefault(int32_t rank, const std::string& key = "credits");

    // Every multiplier 1.0, no credits, no extra perks.
    void ResetDefault();
    // Multiplies the target's multipliers by this entry's, adds its credits and appends its
    // extra perks.
    void AddToStatistic(TRankStatistic& target) const;
    // The perk as the rank-up banner and the statistics screen show it.
    std::string GetDescription() const;
    // "+" for a positive value, else "-", then the whole percent of its size: 1.25 gives "+125".
    static std::string FloatToPercent(float value);

    // Reads the rank table into RankStatisticList (replacing what was there) and rebuilds the
    // rank cache; a file that cannot be read leaves both as they were. Lines are trimmed,
    // empty ones and those starting with ";" skipped; a line is used only when it has exactly
    // three comma-separated parts: rank, key, value.
    static void LoadStats(const std::string& path);
};

// Every entry of the rank table, in file order; several may name one rank.
const std::vector<Ref<TRankStatistic>>& RankStatisticList();
// Replaces the table and rebuilds the rank cache from it.
void SetRankStatisticList(std::vector<Ref<TRankStatistic>> entries);

// The first table entry of the rank, or a fresh default entry of that rank with the key
// "none" (not added to the table) when the table has none.
Ref<TRankStatistic> ExactRankStatistic(int32_t rank);
// A fresh default statistic of the rank into which every table entry of that rank or below
// has been accumulated, in table order.
Ref<TRankStatistic> AccumulatedRankStatistic(int32_t rank);
// The accumulated statistic of each rank 0 to MAX_RANK, made from the table when first
// asked for and again whenever the table is loaded; a rank outside that range is clamped
// into it, because ranks also arrive from peers.
const TRankStatistic& CachedRankStatistic(int32_t rank);
