#pragma once
// What a player keeps from one run to the next: experience and rank, stat points, three
// equipped items with their tints, coins picked up and spent, achievement progress, named
// statistics, the user name, the run count, the machine fingerprint and the key bindings.
// The engine's profile is loaded at start and saved at exit; every session participant also
// carries one, whose network form travels in the participant records.
#include "engine/core/engine_state.h"
#include "net/participant_profile.h"

#include <cstdint>
#include <string>
#include <vector>

class TEquippedItem;
class TRankStatistic;
class TStream;
class TWeapon;

class TProfile : public TState, public TParticipantProfile {
public:
    static constexpr int32_t PROFILE_FORMAT_VERISON = 2;

    static constexpr int32_t MAX_RANK = 99;
    static constexpr int32_t START_RANK_XP = 1000;
    static constexpr float RANK_SLOPE = 1.1f;
    static constexpr float RANK_SLOPE_FALLOFF = 0.0005f;
    static constexpr float RANK_SLOPE_MIN = 0.0f;
    // XPForNextRank at the top rank.
    static constexpr int32_t TOP_RANK_NEXT_XP = 1410065407;

    static constexpr int32_t MAX_STATS = 100;
    static constexpr float STAT_HEALTH_INCREMENT = 0.005f;
    static constexpr float STAT_SPEED_INCREMENT = 0.004f;
    static constexpr float STAT_DAMAGE_INCREMENT = 0.005f;
    static constexpr float STAT_AMMOCAPACITY_INCREMENT = 0.005f;
    static constexpr float STAT_RATEOFFIRE_INCREMENT = -0.005f;
    static constexpr float STAT_RELOADSPEED_INCREMENT = -0.005f;
    static constexpr float STAT_XP_INCREMENT = 0.0f;
    static constexpr float STAT_PRICE_INCREMENT = 0.0f;
    static constexpr float STAT_HEALTH_MAX = 5.0f;
    static constexpr float STAT_SPEED_MAX = 5.0f;
    static constexpr float STAT_DAMAGE_MAX = 5.0f;
    static constexpr float STAT_AMMOCAPACITY_MAX = 5.0f;
    static constexpr float STAT_RATEOFFIRE_MIN = 0.1f;
    static constexpr float STAT_RELOADSPEED_MIN = 0.1f;
    static constexpr float STAT_XP_MIN = 0.1f;
    static constexpr float STAT_PRICE_MIN = 0.1f;

    // Three empty slots, indexed as in profile_slots.h.
    TProfile();

    std::string AutoSaveLocation;  // where AutoSave writes; empty = no autosave
    std::vector<Ref<TEquippedItem>> Items;
    int32_t XP = 0;
    // Follows XP: recomputed on load and after every gain. A profile never loaded has no
    // experience yet, so it starts at the rank of 0 XP, as it would be after a restart.
    int32_t Rank = 0;
    int32_t SpentCredits = 0;
    int32_t StatHealth = 0;
    int32_t StatSpeed = 0;
    int32_t StatDamage = 0;
    int32_t StatAmmoCapacity = 0;
    int32_t StatRateOfFire = 0;
    int32_t StatReloadSpeed = 0;
    int32_t StatXP = 0;
    int32_t StatPrice = 0;
    int32_t PickedUpCoins = 0;
    int32_t SpentCoins = 0;  // coins spent less coins earned in games; may fall below 0
    std::string Username = "n00b";
    int32_t RunCount = 0;
    std::string Fingerprint;

    // Coin sums are worked out wide and held within the int range.
    void AddCoins(int32_t amount);
    // A score change: a positive amount (a picked-up coin) raises the balance, a negative one
    // (a price paid) lowers it, never below 0.
    void SpendCoins(int32_t amount);
    int32_t Coins() const;

    // One stat point more spent, at most as many as the rank grants.
    void SpendStat(int32_t amount);
    int32_t StatPoints() const;

    // The total experience a rank needs; 0 for a rank below 1 or above 100.
    static int32_t XPForRank(int32_t rank);
    // The rank that XP has reached (0 below START_RANK_XP, at most MAX_RANK).
    int32_t CurrentRank() const;
    int32_t XPForNextRank() const;
    // Adds the amount scaled by the current rank's experience factor; true when a new rank was
    // reached (logged, and the profile autosaves).
    bool AddXP(int32_t amount);

    // exact 1: the table entry of the rank (ExactRankStatistic); else cached 1: a copy of the
    // rank cache's entry; else the statistic accumulated up to the rank.
    static Ref<TRankStatistic> GetRankStatistics(int32_t rank, int exact, int cached);
    // The rank's perks with the enabled slots' item factors and the spent stat points, limited.
    Ref<TRankStatistic> GetRankStats() const;
    // Starting equipment of the first enabled slot whose item grants it; none, or armour 0.
    Ref<TWeapon> GetStartingWeapon() const;
    Ref<TWeapon> GetStartingWeaponModifier() const;
    float GetStartingArmour() const;

    // Logs and saves to AutoSaveLocation when one is set.
    void AutoSave();
    // Writes the profile file (nothing in a process that hosts or is a server); see
    // profile_file.cpp for how it keeps the old file safe.
    void Save(const std::string& path);
    // Reads the profile file; a damaged file is kept aside and its backup used.
    void Load(const std::string& path);

    // The network form: uint8 rank, uint8 slot count, the 14-byte slot records, eight uint8
    // stat values. LoadState reads the whole form before it changes anything and raises
    // TStreamReadException when the bytes run out; values from peers are clamped.
    void SaveState(TStream& stream) const override;
    void LoadState(TStream& stream) override;

    // Named statistics (process-wide, names compared ignoring case).
    void SetStat(const std::string& name, float value);
    void IncStat(const std::string& name, float amount);
    float GetStat(const std::string& name) const;

    // Empties every slot whose item belongs to a usergroup the player is not in; autosaves
    // when something was emptied outside a hosting process. False when something was emptied.
    bool ValidateForUsergroup(const std::vector<std::string>& usergroups) override;
    // The rank as a session participant's record shows it.
    int32_t ParticipantRank() const override { return Rank; }
    void SetParticipantRank(int32_t rank) override;
};

// True in a process whose profile must not be written: a server, or one hosting a session.
bool ProfileSavingDisabled();

// The sum held within the int range.
int32_t SaturatedInt(int64_t value);
