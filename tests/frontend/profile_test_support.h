/*
 * Gives the profile tests a fixture and a byte builder. The fixture empties the process-wide lists
 * and callbacks before and after each test, and its helpers fill them again with just what a test
 * needs. Objects they return are the same ones the lists hold, so a test can set further fields
 * after adding them. The byte builder appends in call order, so the chain of calls is the layout
 * of the data.
 */
#pragma once
// Shared set-up of the profile tests: class registration, a clean process-wide state for
// every test (items, achievements, statistics, rank table, slot switches, server flags, the
// fingerprint), a temporary folder to work in, recorded message boxes, and little helpers to
// make items, weapons and rank tables.
#include "support/temp_dir.h"

#include "engine/core/game_engine.h"
#include "engine/core/session_flags.h"
#include "frontend/profile/achievement.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_classes.h"
#include "frontend/profile/profile_slots.h"
#include "frontend/profile/rank_statistic.h"
#include "frontend/profile/statistic.h"
#include "net/inet_interfaces.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/objects/object_services.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A file of the project's content/ folder.
inline std::string ShippedContent(const std::string& path)
{
    // Climbs three levels from the test data folder and enters content there, so moving the data
    // folder to another depth breaks this path.
    const std::filesystem::path data(DROVASK_TEST_DATA_DIR);
    return (data.parent_path().parent_path().parent_path() / "content" / path).string();
}

class ProfileTestBase : public ::testing::Test {
protected:
    // The set-up is in the constructor, not in SetUp, so a derived fixture's constructor can
    // install its own callbacks after the reset without losing them.
    ProfileTestBase()
    {
        RegisterWeaponClasses();
        RegisterProfileClasses();
        ResetProcessState();
        SetDialogBackend({[this](const std::string& text, bool) { notices_.push_back(text); }, nullptr, nullptr});
    }
    ~ProfileTestBase() override
    {
        ResetProcessState();
        // The backend set by the constructor captures this fixture, so it must be replaced before
        // notices_ is destroyed.
        SetDialogBackend({});
    }

    static void ResetProcessState()
    {
        ItemList.Clear();
        WeaponList.Clear();
        WeaponModifierList.Clear();
        AchievementList.Clear();
        StatisticList().clear();
        SetRankStatisticList({});
        // The callbacks are cleared along with the data, because one set by a test may capture an
        // object that dies with that test.
        ProfileSlotFlagsSource() = nullptr;
        ObjectServices().LocalParticipant = nullptr;
        ServerFlag = 0;
        GameEngine.reset();
        HardwareFingerprint.clear();
    }

    static Ref<TItem> AddItem(int32_t id, int32_t cost = 1)
    {
        auto item = std::make_shared<TItem>();
        item->UniqueID = id;
        item->Settings_Cost = cost;
        ItemList.AddLast(item);
        return item;
    }

    // The flag only picks the list. Both name fields are filled, so the weapon carries its name
    // whichever of them is read.
    static Ref<TWeapon> AddWeapon(const std::string& name, bool modifier = false)
    {
        auto weapon = std::make_shared<TWeapon>();
        weapon->Settings_Name = name;
        weapon->Settings_Modifier_Name = name;
        (modifier ? WeaponModifierList : WeaponList).AddLast(weapon);
        return weapon;
    }

    static Ref<TAchievement> AddAchievement(const std::string& typeName)
    {
        auto achievement = std::make_shared<TAchievement>();
        achievement->TypeName = typeName;
        AchievementList.AddLast(achievement);
        return achievement;
    }

    // Puts the item in directly, without any ownership or usergroup check. The slot must be a
    // valid index into Items; the returned record lets a test set tints.
    static Ref<TEquippedItem> Equip(TProfile& profile, int32_t slot, const Ref<TItem>& item)
    {
        profile.Items[slot]->Item = item;
        return profile.Items[slot];
    }

    // Loads a rank table written out from the lines given.
    void LoadRankTable(const std::string& text)
    {
        const std::string path = (folder_.Path() / "Ranks.ini").string();
        // A failed assertion leaves only this helper: the table isn't loaded, but the calling test
        // runs on.
        ASSERT_TRUE(SaveBytes(path, text.data(), text.size()));
        TRankStatistic::LoadStats(path);
    }

    // Only builds the path and creates nothing, so a test can check that a file is absent.
    std::string InFolder(const std::string& name) const { return (folder_.Path() / name).string(); }

    TTempDir folder_;
    std::vector<std::string> notices_;
};

// Little-endian bytes of a hand-made profile file.
class TProfileBytes {
public:
    TProfileBytes& Raw(const std::string& text)
    {
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Keeps the low eight bits, so 250 is stored as one byte, FA.
    TProfileBytes& Byte(int value)
    {
        Bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    TProfileBytes& Int16(int value) { return Little(static_cast<uint32_t>(value), 2); }
    // Takes 64 bits so that sizes and values beyond int32 can be passed; only the low 32 bits are
    // written. -1 becomes FF FF FF FF.
    TProfileBytes& Int32(int64_t value) { return Little(static_cast<uint32_t>(value), 4); }
    TProfileBytes& Float(float value)
    {
        uint32_t bits;
        // Copies the bit pattern instead of converting the number: 1.0 is written as 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        return Little(bits, 4);
    }
    TProfileBytes& Text32(const std::string& text) { return Int32(static_cast<int64_t>(text.size())).Raw(text); }
    // Writes the length in 16 bits but the whole text after it, so the two agree only up to 65535
    // bytes.
    TProfileBytes& Text16(const std::string& text) { return Int16(static_cast<int>(text.size())).Raw(text); }
    // A field record: name, type name and, for scalar types, the value's bytes.
    TProfileBytes& Field(const std::string& name, const std::string& type)
    {
        return Text32(name).Text32(type);
    }
    TProfileBytes& IntField(const std::string& name, int32_t value) { return Field(name, "Int").Int32(value); }
    TProfileBytes& StringField(const std::string& name, const std::string& value)
    {
        // The name and type have 32-bit lengths, while the string value has a 16-bit one.
        return Field(name, "String").Text16(value);
    }
    // An equipped-item record: the id as 16 bits and twelve tints.
    TProfileBytes& Slot(int id, int firstTint = 0)
    {
        Int16(id);
        // A first tint of 1 gives 1 to 12, which shows up swapped channels; 0 makes all twelve
        // zero.
        for (int i = 0; i < 12; ++i) Byte(firstTint ? firstTint + i : 0);
        return *this;
    }

    std::vector<uint8_t> Bytes;

private:
    TProfileBytes& Little(uint32_t value, int count)
    {
        // Lowest byte first: 300 in two bytes is 2C 01.
        for (int i = 0; i < count; ++i) Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
};

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    ASSERT_TRUE(SaveBytes(path, bytes.data(), bytes.size()));
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    LoadBytes(path, bytes);
    return bytes;
}
