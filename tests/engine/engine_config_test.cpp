// Key bindings through the configuration, configuration saving and the crash upload.
#include "engine/program_globals.h"
#include "engine_test_support.h"
#include "log_capture.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <map>

namespace {

// A binding table of 300 codes with a few key names.
class TFakeBindings {
public:
    // Holds one action per key code. A code that is missing from the map is unbound, so tests can
    // compare the whole map to check that no stray binding was left behind.
    std::map<int, std::string> actions;
    std::map<int, std::string> names = {{32, "Space"}, {1, "MouseLeft"}, {87, "W"}};

    void Install()
    {
        // The functions set below capture this object by pointer, so the bindings must outlive
        // every call made through the key services.
        auto& keys = EngineServices().Keys;
        // The count check comes first because operator[] would insert an empty entry for an
        // unbound code, and the exact comparisons of actions would then fail.
        keys.ActionOf = [this](int code) { return actions.count(code) ? actions[code] : std::string(); };
        // A code without a name gets one built from its number, for example "unknown40" for 40, so
        // two unnamed keys never share a name.
        keys.KeyName = [this](int code) { return names.count(code) ? names[code] : "unknown" + std::to_string(code); };
        keys.KeyFromName = [this](const std::string& name) {
            // Names compare without case, and the map is walked in ascending code order, so of two
            // equal names the lower code is returned. 0 stands for no match, which means code 0
            // itself cannot be told from a miss.
            for (const auto& [code, each] : names)
                if (EqualsIgnoreCase(each, name)) return code;
            return 0;
        };
        keys.KeyFromAction = [this](const std::string& action) {
            for (const auto& [code, each] : actions)
                if (EqualsIgnoreCase(each, action)) return code;
            return 0;
        };
        // Replaces the action on this code but leaves the same action on other codes. An action
        // can therefore sit on two keys until Unbind removes one of them.
        keys.Bind = [this](int code, const std::string& action) { actions[code] = action; };
        keys.Unbind = [this](int code) { actions.erase(code); };
    }
};

class EngineConfig : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        bindings.Install();
        engine = std::make_shared<TGameEngine>();
    }
    TFakeBindings bindings;
    Ref<TGameEngine> engine;
};

TEST_F(EngineConfig, SavedBindingLoadsAgain)
{
    bindings.actions[32] = "fire";
    engine->SaveKeys();
    // An entry is the key's name, a bar and the action, so code 32 is written as "Space" and has
    // to be turned back into 32 on loading.
    EXPECT_EQ(engine->_configFile->Keys_Key, std::vector<std::string>{"Space|fire"});
    // Emptying the table first proves that the binding seen afterwards comes from the
    // configuration's entries and was not simply left over.
    bindings.actions.clear();
    engine->LoadKeys();
    EXPECT_EQ(bindings.actions, (std::map<int, std::string>{{32, "fire"}}));
}

TEST_F(EngineConfig, LastEntryForAnActionWins)
{
    // MouseLeft gets "fire" first, then Space takes it over and MouseLeft must end up unbound.
    // "broken" has no bar and "W|" has no action, so neither may leave a binding.
    engine->_configFile->Keys_Key = {"MouseLeft|fire", "Space|fire", "broken", "W|"};
    engine->LoadKeys();
    EXPECT_EQ(bindings.actions, (std::map<int, std::string>{{32, "fire"}}));
}

TEST_F(EngineConfig, NothingIsSavedWithoutBindings)
{
    // The binding table is still empty here, and in that state a save must not create the file at
    // all.
    engine->_configURL = "cfg/out.ini";
    engine->SaveConfig();
    EXPECT_EQ(FileType("cfg/out.ini"), FILETYPE_NONE);
}

TEST_F(EngineConfig, AutoUpdateFollowsTheStandaloneMarker)
{
    WriteFile("cfg/in.ini", "[game]\nautoupdate=1\n");
    // The marker overrides what the file says in both directions: a 1 in the file becomes 0
    // without the marker, and a 0 becomes 1 with it.
    StandaloneBuild = 0;
    engine->LoadConfig("cfg/in.ini");
    EXPECT_EQ(engine->_configFile->Game_AutoUpdate, 0);
    WriteFile("cfg/in.ini", "[game]\nautoupdate=0\n");
    StandaloneBuild = 1;
    engine->LoadConfig("cfg/in.ini");
    EXPECT_EQ(engine->_configFile->Game_AutoUpdate, 1);
    // The marker is a global, so it is put back for the tests that run later in the same process.
    StandaloneBuild = 0;
}

TEST_F(EngineConfig, CommandLineConnectionIsNotWrittenBack)
{
    // The key entry is needed as well, because a configuration without bindings is not saved and
    // the check of the written file would prove nothing.
    WriteFile("cfg/in.ini", "[game]\nautoconnect=10.0.0.1:1\n[keys]\nkey=Space|fire\n");
    AppArgs() = {ProgramFile(), "-autoconnect", "127.0.0.1:12345"};
    engine->LoadConfig("cfg/in.ini");
    EXPECT_EQ(engine->_configFile->Game_AutoConnect, "127.0.0.1:12345");
    engine->SaveConfig();
    const std::string saved = LoadText("cfg/in.ini");
    EXPECT_NE(saved.find("autoconnect=10.0.0.1:1"), std::string::npos) << saved;
    // Saving puts the file's own address in the output, yet the running game must keep the one
    // from the command line.
    EXPECT_EQ(engine->_configFile->Game_AutoConnect, "127.0.0.1:12345");
}

// A configuration whose folder cannot be written is told once, in the log and a message box,
// however often the game saves it (each settings screen, and the way out). A regular file where
// the folder should be refuses the save whoever runs the test, root too.
TEST_F(EngineConfig, AConfigurationThatCannotBeSavedIsToldOnce)
{
    WriteFile("cfg/in.ini", "[keys]\nkey=Space|fire\n");
    engine->LoadConfig("cfg/in.ini");
    WriteFile("blocked", "a file where the folder should be");
    // The folder is the part before the backslash, "blocked", which exists as a regular file and
    // so cannot hold the configuration.
    engine->_configURL = "blocked\\drovask.ini";
    std::vector<std::pair<std::string, bool>> notices;
    TDialogBackend dialogs;
    dialogs.notify = [&](const std::string& text, bool serious) { notices.emplace_back(text, serious); };
    SetDialogBackend(dialogs);
    const std::string told = "Unable to save configuration, could not access folder: blocked";
    {
        TLogCapture log;
        engine->SaveConfig();
        engine->SaveConfig();
        const auto lines = log.Lines();
        // The entry is compared as a whole line with its "[ERROR]" prefix, and two failed saves
        // must produce exactly one of it.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "[ERROR]" + told), 1);
    }
    // The backend refers to the local list of notices, so it is removed before that list goes out
    // of scope.
    SetDialogBackend({});
    EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{told, true}}));

    engine->_configURL = "cfg/in.ini";
    engine->SaveConfig();
    EXPECT_EQ(notices.size(), 1u) << "a save that works says nothing";
}

TEST_F(EngineConfig, CrashDumpsStayWithoutMasterServerAndGoOnceWithIt)
{
    WriteFile("crashes/one.txt", "first crash");
    WriteFile("crashes/two.txt", "second crash");
    // With no upload service set, both reports have to stay on disk so that a later start can
    // still send them.
    engine->UploadCrashes();
    EXPECT_EQ(ReadDir("crashes").size(), 2u);

    std::vector<std::string> sent;
    EngineServices().Network.UploadCrash = [&](const std::string& report) {
        sent.push_back(report);
        // 1 reports success, after which the file is removed. That is why the second upload below
        // finds nothing more to send.
        return 1;
    };
    engine->UploadCrashes();
    engine->UploadCrashes();
    // The order in which a folder lists its files is not fixed, so the reports are sorted before
    // they are compared.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"first crash", "second crash"}));
    EXPECT_TRUE(ReadDir("crashes").empty());
}

}  // namespace
