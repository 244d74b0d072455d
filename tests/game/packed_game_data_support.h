#pragma once
// The packed game data as the only source of "pak::" files: the working directory and program
// folder are an empty folder, so nothing loose can stand in for a missing entry. Sounds load
// through the silent driver.
#include "engine/pak_classes.h"
#include "engine/pak_file_api.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_classes.h"
#include "engine/sound/sound_settings.h"
#include "game_test_support.h"
#include "platform/sound/audio.h"
#include "support/temp_dir.h"
#include "world/weapons/weapon_lists.h"

#include <filesystem>
#include <memory>
#include <string>

class PackedGameDataTest : public GameTest {
protected:
    void SetUp() override
    {
        savedProgramFolder_ = ProgramFolder();
        ProgramFolder() = empty_.Path().string();
        GameTest::SetUp();
        RegisterPakClasses();
        RegisterSoundClasses();
        InstallPakStreamFactory();
        const auto archive = std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "data" / "game.dat";
        gameData_ = LoadPakFile(archive.string(), "", 0);
        SoundCache().clear();
        SoundSettings().GameEngineExists = true;
        ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
    }
    void TearDown() override
    {
        SoundCache().clear();
        SoundSettings() = TSoundSettings{};
        TAudioSystem::Shutdown();
        DisposePakFile(*gameData_);
        WeaponList.Clear();
        WeaponModifierList.Clear();
        GameTest::TearDown();
        ProgramFolder() = savedProgramFolder_;
    }
    bool Packed(const std::string& path) const { return PakFileContainsFile(*gameData_, path) == 1; }

    TTempDir empty_;  // the working directory while it lives
    std::string savedProgramFolder_;
    std::shared_ptr<TPakFile> gameData_;
};
