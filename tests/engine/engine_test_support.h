#pragma once
// A program folder of its own for engine tests: the working directory, ProgramFolder and
// ProgramFile point into a temporary folder, the per-user data folder lies inside it, the
// classes and the "pak" scheme are registered, and the engine's services are empty.
#include "engine/app_args.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/session_flags.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/pak_file.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class TEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterPakClasses();
        RegisterGraphicsClasses();
        InstallPakStreamFactory();
        folder_ = dir_.Path().string();
        ProgramFolder() = folder_;
        ProgramFile() = folder_ + "/drovask";
        AppArgs() = {ProgramFile()};
        setenv("XDG_DATA_HOME", (folder_ + "/appdata").c_str(), 1);
        EngineServices() = TEngineServices();
        ServerFlag = 0;
        GameRunning = 0;
        const char* display = std::getenv("DISPLAY");
        display_ = display ? display : "";
    }
    void TearDown() override
    {
        GameEngine.reset();
        EngineServices() = TEngineServices();
        ServerFlag = 0;
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
        unsetenv("XDG_DATA_HOME");
        AppArgs().clear();
        // Tests that start a server take the display away; the next test gets it back.
        if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        const std::string dir = ExtractDir(path);
        if (!dir.empty()) CreateDir(dir, true);
        ASSERT_TRUE(SaveBytes(path, text.data(), text.size())) << path;
    }

    // What a dedicated server needs on disk: the shipped configuration, an empty game data
    // archive and the English captions.
    void WriteServerInstall(const std::string& config = "")
    {
        WriteFile("cfg/drovask.ini", "[game]\n" + config + "[keys]\nkey=Space|fire\n");
        AppArgs() = {ProgramFile(), "-server", "1"};
        CreateDir("data");
        auto pak = CreatePakFile();
        ASSERT_EQ(SavePakFile(*pak, "data/game.dat", 1, 0, ""), 1);
        pak->Dispose();
        WriteFile("Bin/Config/Localization/English/English.ini", "[tag:hello]\nHello\n");
    }

    std::string ProfileDir() const { return folder_ + "/appdata/Drovask"; }

    TTempDir dir_;
    std::string folder_;
    std::string display_;
};
