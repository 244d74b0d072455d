#pragma once
// The menu test set-up for the screens around joining and hosting a game: the NAT result, the
// chat client, the profile, the achievements, the session's and the profile screens' hooks and
// the in-game test are each put back to nothing after a test.
#include "engine/core/engine_services.h"
#include "frontend/menus/menu_session_services.h"
#include "frontend/menus/profile_screen_hooks.h"
#include "frontend/profile/achievement.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "menu_test_support.h"
#include "net/game_info.h"
#include "net/irc_bot.h"
#include "net/nat_result.h"

// A chat client that writes down the game's own announcements.
class TAnnouncementRecorder : public TIRCBot {
public:
    void SendInternal(const std::string& text) override { announced.push_back(text); }
    std::vector<std::string> announced;
};

class TGameMenusTest : public TMenuTest {
protected:
    void SetUp() override
    {
        TMenuTest::SetUp();
        ResetGameMenuServices();
    }
    void TearDown() override
    {
        ResetGameMenuServices();
        for (const auto& pak : maps_) pak->Dispose();
        TMenuTest::TearDown();
    }
    // An archive of (empty) files under "Bin\Maps\", as the game data ships its maps.
    void ShipMaps(const std::vector<std::string>& names)
    {
        auto pak = CreatePakFile();
        for (const auto& name : names) pak->AddFile("Bin/Maps/" + name, EmptyMapFile());
        maps_.push_back(pak);
    }
    // The smallest file a host loads as a map: the magic, a version, no layers, no
    // properties, no entities.
    static std::shared_ptr<TBank> EmptyMapFile()
    {
        std::vector<uint8_t> bytes = {'D', 'V', 'M', 'A', 'P', 1, 0, 0, 0};
        bytes.resize(bytes.size() + 3 * 4, 0);
        return std::make_shared<TBank>(bytes);
    }
    // The same with the maps shipped before taken away.
    void ShipOnlyMaps(const std::vector<std::string>& names)
    {
        for (const auto& pak : maps_) pak->Dispose();
        maps_.clear();
        ShipMaps(names);
    }
    static void ResetGameMenuServices()
    {
        StartupNatResult() = TNATResult::New();
        GameIRC.reset();
        EngineProfile().reset();
        AchievementList.Clear();
        ProfileScreenHooks() = TProfileScreenHooks();
        MenuSessionServices() = TMenuSessionServices();
        EngineServices() = TEngineServices();
    }
    // The menus take the engine's current state for the in-game state.
    static void PretendInGame()
    {
        EngineServices().Gameplay.IsGameState = [](const TState* state) { return state && state == GameEngine->_state.get(); };
        GameEngine->_state = std::make_shared<TState>();
    }
    // Joins are written down as "ip:port password" and answered with joinResult.
    void RecordJoins()
    {
        MenuSessionServices().ConnectToServer = [this](const std::shared_ptr<TGameInfo>& server) {
            joined.push_back(server->IP + ":" + std::to_string(server->Port) + " " + server->Password);
            return joinResult;
        };
    }
    template <class T>
    static bool ActiveIs()
    {
        return std::dynamic_pointer_cast<T>(TMenuScreen::ActiveScreen) != nullptr;
    }

    std::vector<std::string> joined;
    int joinResult = 0;

private:
    std::vector<std::shared_ptr<TPakFile>> maps_;
};
