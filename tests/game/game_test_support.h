#pragma once
// The in-game state of one machine for gameplay tests: the classes registered, the gameplay
// services wired, a replaced clock, a session of its own with no connection, and an engine
// whose state is a fresh in-game state.
#include "engine/app_args.h"
#include "engine/core/game_engine.h"
#include "engine/pak_stream_factory.h"
#include "engine/core/session_flags.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "game/game_classes.h"
#include "game/game_state.h"
#include "game/gameplay_wiring.h"
#include "game/in_game_menu_services.h"
#include "game/object_hooks.h"
#include "game/objective.h"
#include "game/player.h"
#include "game/profile_services.h"
#include "game/profile_slot_flags.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_entity_snapshot.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "script/compiler.h"
#include "script/natives/script_natives.h"
#include "script/virtual_machine.h"
#include "support/temp_dir.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The source tree's content folder as the program folder and working directory while it lives,
// so "pak::" paths find the shipped files.
class TShippedContentFolder {
public:
    TShippedContentFolder() : previous_(std::filesystem::current_path()), savedFolder_(ProgramFolder())
    {
        std::filesystem::current_path(DROVASK_CONTENT_DIR);
        ProgramFolder() = DROVASK_CONTENT_DIR;
        InstallPakStreamFactory();
    }
    ~TShippedContentFolder()
    {
        ProgramFolder() = savedFolder_;
        std::filesystem::current_path(previous_);
    }
    TShippedContentFolder(const TShippedContentFolder&) = delete;
    TShippedContentFolder& operator=(const TShippedContentFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::string savedFolder_;
};

class GameTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterIniClasses();
        RegisterGraphicsClasses();
        RegisterWorldClasses();
        RegisterWorldObjectClasses();
        RegisterNetworkClasses();
        RegisterGameClasses();
        WireGameplayServices();
        SetClockSource([this] { return now_; });
        previousSession_ = std::static_pointer_cast<TNetwork>(CurrentNetwork().shared_from_this());
        SetCurrentNetwork(std::make_shared<TNetwork>());
        GameEngine = std::make_shared<TGameEngine>();
        state_ = std::make_shared<TGameState>();
        state_->Activate();
    }
    void TearDown() override
    {
        if (GameEngine && GameEngine->_state) GameEngine->_state->Deactivate();
        GameEngine.reset();
        state_.reset();
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        for (const auto& objective : ObjectiveList.ToVector()) objective->Dispose();
        PlayerList.Clear();
        CurrentNetwork().Close();
        SetCurrentNetwork(previousSession_);
        GameProfileServices() = TGameProfileServices();
        GameObjectHooks() = TGameObjectHooks();
        InGameMenuServices() = TInGameMenuServices();
        ProfileSlotFlags = {1, 1, 1};  // as at start, whatever a block loaded in the test set
        SetClockSource(nullptr);
    }

    void BeHost() { CurrentNetwork().SetIsServer(1); }

    // A participant of the session with that id.
    Ref<TNetworkClient> Participant(int32_t id)
    {
        auto participant = TNetworkClient::Create();
        participant->_id = id;
        return participant;
    }
    // Makes the participant the local one of this machine.
    void BeLocal(const Ref<TNetworkClient>& participant)
    {
        participant->_isSelf = 1;
        CurrentNetwork().LocalClient = participant;
    }
    // A player in PlayerList owned by the participant, its avatar.
    Ref<TPlayer> GiveAvatar(const Ref<TNetworkClient>& participant)
    {
        auto player = NewEntity<TPlayer>();
        player->_clientID = participant->_id;
        PlayerList.AddLast(player);
        participant->_player = player;
        return player;
    }

    int64_t now_ = 100000;
    Ref<TGameState> state_;
    std::shared_ptr<TNetwork> previousSession_;
};

// A program folder of its own (the working directory) with the common script header, for tests
// that load maps and scripts; every native is registered.
class GameFolderTest : public GameTest {
protected:
    void SetUp() override
    {
        savedFolder_ = ProgramFolder();
        ProgramFolder() = folder_.Path().string();
        InstallPakStreamFactory();
        RegisterScriptNatives();
        WriteFile("Bin/Config/Scripts/header.mc", "// empty\n");
        GameTest::SetUp();
    }
    void TearDown() override
    {
        GameTest::TearDown();
        while (!TVirtualMachine::Processes().empty())
            TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        ProgramFolder() = savedFolder_;
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        const std::string dir = ExtractDir(path);
        if (!dir.empty()) CreateDir(dir, true);
        std::ofstream(path, std::ios::binary) << text;
    }
    // Saves the entities of EntityList (then disposes them) as a map of one 4 x 4 layer with
    // the given properties.
    static void SaveMapFile(const std::string& path, const std::function<void(TMap&)>& properties = {})
    {
        TMap map;
        auto layer = std::make_shared<TMapLayer>();
        map.AddLayer(layer);
        layer->Resize(4, 4);
        map.OnGet_Size();
        if (properties) properties(map);
        const std::string dir = ExtractDir(path);
        if (!dir.empty()) CreateDir(dir, true);
        ASSERT_EQ(map.Save(path), 1) << path;
        map.Dispose();
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    }

    TTempDir folder_;
    std::string savedFolder_;
};
