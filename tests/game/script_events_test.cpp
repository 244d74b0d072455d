// Script events with real scripts: who hears an event and in which order, the guard against
// re-entry and paused threads, triggers, and the statistics the hooks count.
#include "engine/log_capture.h"
#include "game/carried_pickups.h"
#include "game/game_mode.h"
#include "game_test_support.h"
#include "script/natives/native_game_state.h"
#include "script/script_list.h"
#include "script/script_thread.h"
#include "world/weapons/projectile.h"
#include "world/weapons/projectile_services.h"
#include "world/weapons/weapon.h"

namespace {

// Writes each call into a list that the test owns and all its probes share, so the order of calls
// between probes can be checked as well as who was called. Calls has to be set before an event can
// reach the probe, because OnTriggered uses it unchecked.
class TTriggerProbe : public TEntity {
public:
    std::vector<std::string>* Calls = nullptr;
    void OnTriggered(const std::shared_ptr<TEntity>& source) override
    {
        // An event raised without a source is written as "from nobody", so a null source shows up
        // in the list too.
        Calls->push_back(Name + " from " + (source ? source->Name : std::string("nobody")));
    }
};

// Fires its own Event when triggered, as map triggers do.
class TRelayTrigger : public TEntity {
public:
    int Fired = 0;
    void OnTriggered(const std::shared_ptr<TEntity>&) override
    {
        ++Fired;
        // Runs within the trigger call that reached this entity, so two relays naming each other
        // go one level deeper with every firing. Fired is raised first and therefore counts the
        // firing that hits the cap as well.
        CurrentGameState()->TriggerEvent(Event, std::static_pointer_cast<TEntity>(shared_from_this()));
    }
};

class ScriptEventsTest : public GameFolderTest {
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        // The hook is global to the process, so TearDown takes it back before the base fixture is
        // torn down.
        NativeGameState().InGame = InGameState;
    }
    void TearDown() override
    {
        NativeGameState().InGame = nullptr;
        GameFolderTest::TearDown();
    }

    // Loads the game mode from source written to modes/test.mc.
    TScriptThread& GameModeOf(const std::string& source)
    {
        // The script goes through a real file and the real compiler, and the compiler's message is
        // shown if no thread comes out. The returned reference is to the current mode's thread, so
        // don't use it after another change of game mode.
        WriteFile("modes/test.mc", source);
        state_->ChangeGameMode("modes/test.mc");
        EXPECT_TRUE(state_->_gameMode->_scriptThread) << TCompiler::GetError();
        return *state_->_gameMode->_scriptThread;
    }
    static int32_t Global(TScriptThread& thread, const std::string& name) { return thread.GetVariableInteger(name); }
};

TEST_F(ScriptEventsTest, AchievementsThenGameModeThenMapScript)
{
    // Every listener appends its own letter to one flag: a for the achievements, m for the game
    // mode, s for the map script. The hook hears other events as well, hence the test for the
    // name.
    GameProfileServices().SendAchievementStat = [](const std::string& event, const std::vector<TRuntimeValue>&) {
        if (event == "OnPing") GameEngine->SetFlag("order", GameEngine->GetFlag("order") + "a");
    };
    WriteFile("maps/yard.mc", "function OnPing() { SetFlag(\"order\", GetFlag(\"order\") + \"s\", 0); }\n");
    SaveMapFile("maps/yard.map", [](TMap& map) { map.ScriptPath = "maps/yard.mc"; });
    // The map script is loaded before the game mode, yet the mode must hear the event first: "ams"
    // comes from the dispatch and not from the order of loading.
    state_->LoadMap("maps/yard.map");
    GameModeOf("function OnPing() { SetFlag(\"order\", GetFlag(\"order\") + \"m\", 0); }\n");
    state_->InvokeScriptEvent("OnPing", {});
    EXPECT_EQ(GameEngine->GetFlag("order"), "ams");
}

TEST_F(ScriptEventsTest, AnEventRaisedInsideItsOwnHandlerIsNotReentered)
{
    // In each update OnTick raises OnZombieDamaged, which counts once, and the handler's own raise
    // of the same event is dropped. Two updates give 2 and 2; a guard that was not released after
    // the handler would leave damaged at 1.
    auto& thread = GameModeOf(R"(
var ticks = 0;
var damaged = 0;
function OnTick() {
    ticks++;
    InvokeScriptEvent("OnZombieDamaged", 1, 2.5, 3, 0);
}
function OnZombieDamaged(weapon, damage, zombie, headshot) {
    damaged++;
    InvokeScriptEvent("OnZombieDamaged", 1, 2.5, 3, 0);
}
)");
    state_->Update();
    state_->Update();
    EXPECT_EQ(Global(thread, "ticks"), 2);
    EXPECT_EQ(Global(thread, "damaged"), 2) << "nested once per tick, never inside itself";
}

TEST_F(ScriptEventsTest, APausedScriptHearsOnlyWhatItsTickRaises)
{
    auto& thread = GameModeOf(R"(
var ticks = 0;
var pings = 0;
var nap = 0;
function OnTick() {
    ticks++;
    if (nap) { nap = 0; Sleep(1000); }
}
function OnPing() { pings++; }
function OnNap() { Sleep(1000); }
)");
    // Makes only the next tick sleep: OnTick clears nap before it pauses.
    thread.SetVariableInteger("nap", 1);
    state_->Update();
    ASSERT_EQ(thread._isPaused, 1) << "paused inside its tick";
    // The thread sleeps inside OnTick, and in that state an event still gets through, so pings
    // becomes 1. The update that follows must not start a second OnTick on top of the sleeping
    // one, so ticks stays 1.
    state_->InvokeScriptEvent("OnPing", {});
    EXPECT_EQ(Global(thread, "pings"), 1);
    state_->Update();
    EXPECT_EQ(Global(thread, "ticks"), 1) << "no tick inside its tick";

    // One millisecond more than the sleep of 1000, so the virtual machine wakes the thread and
    // lets the interrupted OnTick finish.
    now_ += 1001;
    TVirtualMachine::Execute(-1);
    ASSERT_EQ(thread._isPaused, 0);
    // This time the handler of an ordinary event sleeps. Now neither OnPing nor the tick may run,
    // and both counters keep the 1 they had.
    state_->InvokeScriptEvent("OnNap", {});
    ASSERT_EQ(thread._isPaused, 1) << "paused outside its tick";
    state_->InvokeScriptEvent("OnPing", {});
    state_->Update();
    EXPECT_EQ(Global(thread, "pings"), 1);
    EXPECT_EQ(Global(thread, "ticks"), 1);
}

TEST_F(ScriptEventsTest, TriggerTexts)
{
    std::vector<std::string> calls;
    auto source = NewEntity<TEntity>();
    source->Name = "switch";
    source->X = 42;
    // Created out of alphabetical order and in mixed case, so that the result below tells the
    // order of the text from the order of creation.
    for (const char* name : {"b", "A", "c", "a"}) {
        auto probe = NewEntity<TTriggerProbe>();
        probe->Name = name;
        probe->Calls = &calls;
    }
    auto& thread = GameModeOf(R"(
var openedBy = 0;
function OnDoorOpen(trigger) { openedBy = GetEntityX(trigger); }
)");
    state_->TriggerEvent("", source);
    EXPECT_TRUE(calls.empty());
    // Names match without regard to case and are taken in the order of the text: "a" reaches A and
    // then a, as they were created, and only then "b" reaches the probe created first. The empty
    // part after the last semicolon triggers nothing, and c is not named.
    state_->TriggerEvent("a;b;", source);
    EXPECT_EQ(calls, (std::vector<std::string>{"A from switch", "a from switch", "b from switch"}));
    // The script:: prefix calls a function of the script instead of entities. The function reads X
    // from its argument, so 42 can only come from source.
    state_->TriggerEvent("script::OnDoorOpen", source);
    EXPECT_EQ(Global(thread, "openedBy"), 42) << "the trigger is the one argument";
}

TEST_F(ScriptEventsTest, TriggersThatFireEachOtherStopAtTheNestingCap)
{
    TLogCapture log;
    auto ping = NewEntity<TRelayTrigger>();
    ping->Name = "ping";
    ping->Event = "pong";
    auto pong = NewEntity<TRelayTrigger>();
    pong->Name = "pong";
    pong->Event = "ping";
    state_->TriggerEvent("ping", nullptr);
    // The cap counts levels of the whole chain and not firings of one entity: ping and pong take
    // turns, so with a cap of 64 each fires 32 times.
    EXPECT_EQ(ping->Fired + pong->Fired, TGameState::MAX_EVENT_DEPTH);
    EXPECT_TRUE(log.HasLineWith("Events nest more than 64 deep"));
}

TEST_F(ScriptEventsTest, AGameModeReadsItsDescriptionAfterOnInit)
{
    // The two values tell when the description is read: "before" would mean that it was taken
    // ahead of OnInit.
    GameModeOf(R"(
var Description = "before";
function OnInit() { Description = "Hold the yard"; }
)");
    EXPECT_EQ(state_->_gameMode->Description, "Hold the yard");
    EXPECT_EQ(state_->_gameModeChanged, 1);
}

TEST_F(ScriptEventsTest, AGameModeThatCannotRunLeavesAModeWithoutScript)
{
    TLogCapture log;
    WriteFile("modes/broken.mc", "function OnInit( {\n");
    // A file that isn't there, a path that climbs out of the game folder, an absolute path, and a
    // file that doesn't compile. Each must still leave a mode that keeps its URL, with no thread.
    for (const std::string url : {"modes/missing.mc", "../outside.mc", "/etc/hostname", "modes/broken.mc"}) {
        state_->ChangeGameMode(url);
        ASSERT_TRUE(state_->_gameMode) << url;
        EXPECT_FALSE(state_->_gameMode->_scriptThread) << url;
        EXPECT_EQ(state_->_gameMode->URL, url);
        // Raising an event must get by without a script thread.
        state_->InvokeScriptEvent("OnPing", {});
    }
    // The spelling "dosen't" is that of the logged text, and the comparison is literal, so both
    // have to change together.
    EXPECT_TRUE(log.Contains("[ERROR]Unable to compile game mode script 'modes/missing.mc', file dosen't exist."));
    EXPECT_TRUE(log.Contains("[ERROR]Unable to compile game mode script '/etc/hostname', file dosen't exist."));
    EXPECT_TRUE(log.HasLineWith("[ERROR]Unable to compile game mode script 'modes/broken.mc', the following errors occured;"));
}

TEST_F(ScriptEventsTest, HooksCountOnlyWhatTheLocalParticipantCaused)
{
    std::map<std::string, float> stats;
    GameProfileServices().IncreaseStat = [&](const std::string& name, float amount) { stats[name] += amount; };
    auto local = Participant(0);
    BeLocal(local);
    auto remote = Participant(1);
    auto& thread = GameModeOf(R"(
var damage = 0.0;
var penetrated = 0;
function OnPlayerDamaged(client, amount, weapon, zombie) { damage = damage + amount; }
function OnBulletPenetration(weapon, projectile, entities) { penetrated = CountList(entities); }
)");
    auto weapon = std::make_shared<TWeapon>();
    auto zombie = NewEntity<TEntity>();
    state_->OnPlayerDamaged(remote, 7.5f, weapon, zombie);
    EXPECT_TRUE(stats.empty()) << "a remote player's damage counts nothing here";
    // The script adds up both calls, 7.5 + 2.5 = 10, while the statistic holds only the local 2.5.
    state_->OnPlayerDamaged(local, 2.5f, weapon, zombie);
    EXPECT_FLOAT_EQ(stats["player::damage_amount"], 2.5f);
    EXPECT_DOUBLE_EQ(thread.GetVariableFloat("damage"), 10.0) << "both raise the event";

    // Penetrations are counted through the weapon's owner, so the weapon has to belong to the
    // local participant first.
    weapon->Owner = local;
    auto projectile = std::make_shared<TProjectile>();
    // The null entry counts for the statistic, which takes the size of the whole list, 3, but is
    // left out of the list the script gets, which holds 2.
    state_->OnBulletPenetration(weapon, projectile, {zombie, nullptr, zombie});
    EXPECT_FLOAT_EQ(stats["weapon::penetration_count"], 3);
    EXPECT_EQ(Global(thread, "penetrated"), 2) << "the list holds the entities that are there";

    // Has every zombie reported as decapitated, which makes the hit below count as a headshot.
    ProjectileServices().IsDecapitated = [](const TEntity&) { return true; };
    state_->OnZombieDamaged(weapon, zombie, 1, 30);
    EXPECT_FLOAT_EQ(stats["zombie::damage_amount"], 30);
    EXPECT_FLOAT_EQ(stats["zombie::headshot_count"], 1);
    ProjectileServices().IsDecapitated = nullptr;
    // The lambda holds a reference to the local stats, so the global hook must not outlive this
    // test.
    GameProfileServices().IncreaseStat = nullptr;
}

// A key taken on the host goes into its inventory, and every script there hears of it. On a
// client the taking, when it arrives, is told to the achievements alone, which live only there,
// and once: the host's game-state block that brings the inventory afterwards tells nobody again.
// The game mode and the map script, whose rules the host keeps, hear of it on the host only.
TEST_F(ScriptEventsTest, ATakenKeyIsToldToEveryScriptOnTheHostAndToTheAchievementsOnAClient)
{
    int achievementsHeard = 0;
    GameProfileServices().SendAchievementStat = [&](const std::string& event, const std::vector<TRuntimeValue>& arguments) {
        // A call with another number of arguments, or without an object, is not counted, so a
        // wrongly built event fails the test like a missing one.
        if (event == "OnInventoryAdd" && arguments.size() == 1 && arguments[0].ToObject()) ++achievementsHeard;
    };
    const std::string listener = "var added = 0;\nfunction OnInventoryAdd(pickup) { added++; }\n";
    WriteFile("maps/yard.mc", listener);
    SaveMapFile("maps/yard.map", [](TMap& map) { map.ScriptPath = "maps/yard.mc"; });
    state_->LoadMap("maps/yard.map");
    ASSERT_TRUE(state_->_mapScriptThread);
    auto& mode = GameModeOf(listener);
    auto local = Participant(0);
    BeLocal(local);
    auto avatar = GiveAvatar(local);
    struct TTakingMachine {
        const char* Name;
        int IsServer;
        int ScriptsHear;
    };
    // Outlives the loop because the client's key, the last one made, is put into the inventory
    // block further down.
    Ref<TKeyPickup> key;
    int32_t uid = 40;
    for (const TTakingMachine machine : {TTakingMachine{"host", 1, 1}, TTakingMachine{"client", 0, 0}}) {
        CurrentNetwork().SetIsServer(machine.IsServer);
        achievementsHeard = 0;
        mode.SetVariableInteger("added", 0);
        state_->_mapScriptThread->SetVariableInteger("added", 0);
        // The host's turn leaves its key in the inventory; without this the check after the loop
        // would find it there.
        state_->_inventory.clear();
        key = NewEntity<TKeyPickup>();
        key->UniqueID = uid++;
        key->Pickup(avatar);
        EXPECT_EQ(achievementsHeard, 1) << machine.Name;
        EXPECT_EQ(Global(mode, "added"), machine.ScriptsHear) << machine.Name;
        EXPECT_EQ(Global(*state_->_mapScriptThread, "added"), machine.ScriptsHear) << machine.Name;
        EXPECT_EQ(key->Holder(), avatar) << machine.Name;
    }
    EXPECT_TRUE(state_->_inventory.empty()) << "a client's inventory is the host's to tell";

    CurrentNetwork().SetIsServer(1);
    state_->_inventory = {key};
    TBankStream block(std::make_shared<TBank>());
    state_->SaveState(block, 1, 1);
    CurrentNetwork().SetIsServer(0);
    state_->_inventory.clear();
    // Writing left the stream at its end, so reading starts over from the beginning.
    block.Seek(0);
    state_->LoadState(block, 0);
    // Loading has to find the key that already exists, not build another one like it.
    EXPECT_EQ(state_->_inventory, std::vector<Ref<TEntity>>{key});
    // Still the 1 from the client's own taking, as the counter was last reset at the start of that
    // turn.
    EXPECT_EQ(achievementsHeard, 1) << "the block that brings the inventory is no new taking";
}

}  // namespace
