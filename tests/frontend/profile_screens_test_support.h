#pragma once
// The loadout, item selection, statistics, achievements and shop screens' tests: the menu
// test program with a profile that autosaves into the test's folder, items and weapons made
// by the test, a rank table granting stat points, and four fixture avatars whose head and
// legs pictures the loadout preview draws.
#include "frontend/menus/avatar_preview_images.h"
#include "frontend/profile/achievement.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_classes.h"
#include "frontend/profile/rank_statistic.h"
#include "menu_test_support.h"
#include "platform/graphics/pixmap.h"
#include "world/directions.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"

#include <string>
#include <vector>

class TProfileScreensTest : public TMenuTest {
protected:
    void SetUp() override
    {
        TMenuTest::SetUp();
        RegisterWeaponClasses();
        RegisterProfileClasses();
        MountFixtureAvatars();
        ClearLists();
        profilePath = (dir_.Path() / "profile.dvp").string();
        EngineProfile() = std::make_shared<TProfile>();
        EngineProfile()->AutoSaveLocation = profilePath;
        // Rank 1 by its experience, as a profile read back from its file is too.
        EngineProfile()->XP = TProfile::XPForRank(1);
        EngineProfile()->Rank = 1;
        GrantStatPoints(0);
    }
    void TearDown() override
    {
        EngineProfile().reset();
        ClearLists();
        SetRankStatisticList({});
        TMenuTest::TearDown();
    }
    static void ClearLists()
    {
        ItemList.Clear();
        WeaponList.Clear();
        WeaponModifierList.Clear();
        AchievementList.Clear();
    }

    TProfile& Profile() { return *EngineProfile(); }

    // A rank-1 profile gets this many stat points.
    void GrantStatPoints(int points)
    {
        const std::string path = (dir_.Path() / "Ranks.ini").string();
        const std::string table = "1,credits," + std::to_string(points) + "\n";
        ASSERT_TRUE(SaveBytes(path, table.data(), table.size()));
        TRankStatistic::LoadStats(path);
    }

    struct TItemSpec {
        int32_t id;
        std::string name;
        std::string category;
        int32_t slot = 0;
        int32_t cost = 100;
        int32_t bought = 0;
        std::string usergroup = {};
        int32_t tintable = 0;
        int32_t action = 0;
        int32_t autoBought = 0;
    };
    static Ref<TItem> AddItem(const TItemSpec& spec)
    {
        auto item = std::make_shared<TItem>();
        item->UniqueID = spec.id;
        item->Settings_Name = spec.name;
        item->Settings_Category = spec.category;
        item->Settings_Slot = spec.slot;
        item->Settings_Cost = spec.cost;
        item->Bought = spec.bought;
        item->Settings_Usergroup = spec.usergroup;
        item->Settings_Tintable = spec.tintable;
        item->Settings_Action = spec.action;
        item->Settings_AutoBought = spec.autoBought;
        ItemList.AddLast(item);
        return item;
    }

    // A profile read back from the autosaved file; the items' Bought flags become the file's.
    Ref<TProfile> SavedProfile()
    {
        for (const auto& item : ItemList.ToVector()) item->Bought = 0;
        auto saved = std::make_shared<TProfile>();
        saved->Load(profilePath);
        return saved;
    }

    // The screen shown with its transition over.
    template <class T>
    Ref<T> Show(Ref<T> screen)
    {
        screen->Activate(1);
        clock_ += 1000;
        TMenuScreen::TransitionAmount = 1;
        DrainMenuEvents();
        return screen;
    }
    // An element's action reaches the active screen in its next update.
    void Act(const Ref<TObject>& source)
    {
        PostMenuEvent(MENU_EVENT_ACTION, source);
        TMenuScreen::ActiveScreen->Update(1);
    }

    // Head pictures hold "pistol_" + facing at frames 0-7 and "shotgun_" + facing at 8-15;
    // legs pictures hold "walk_" + facing at frames 0-7, in direction index order. The item
    // overlay "hat" holds the facings at 0-7 and their tint parts at 8-15.
    static constexpr int FIXTURE_FRAME = 8;
    static void MountFixtureAvatars()
    {
        static std::shared_ptr<TPakFile> archive;
        if (archive && PakFileList().Contains(archive.get())) return;
        archive = CreatePakFile();
        for (int avatar = 1; avatar <= 4; ++avatar) {
            const std::string folder = "Bin/Graphics/Objects/Avatars/" + std::to_string(avatar) + "/";
            AddFixturePicture(*archive, folder + "head", {"pistol_", "shotgun_"});
            AddFixturePicture(*archive, folder + "legs", {"walk_"});
        }
        AddFixturePicture(*archive, "Bin/Graphics/Items/hat", {"", "tint_"});
    }
    static void AddFixturePicture(TPakFile& archive, const std::string& path, const std::vector<std::string>& prefixes)
    {
        const int frames = static_cast<int>(prefixes.size()) * 8;
        const auto png = EncodePNG(*TPixmap::Create(frames * FIXTURE_FRAME, FIXTURE_FRAME));
        archive.AddFile(path + ".png", std::make_shared<TBank>(png));
        std::string ini = "[Image]\nURL=pak::" + path + ".png\nFrameWidth=8\nFrameHeight=8\n\n[Animations]\n";
        for (std::size_t p = 0; p < prefixes.size(); ++p)
            for (int d = 0; d < 8; ++d) {
                const int frame = static_cast<int>(p) * 8 + d;
                ini += "Animation=" + prefixes[p] + DirectionNames[d] + "," + std::to_string(frame) + "," +
                       std::to_string(frame) + ",100,1\n";
            }
        archive.AddFile(path + ".ini", std::make_shared<TBank>(std::vector<uint8_t>(ini.begin(), ini.end())));
    }

    std::string profilePath;
};
