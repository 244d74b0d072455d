/*
 * Gives each test a fresh world and a fake game, then compiles and runs small scripts against
 * them. Install puts lambdas into the shared NativeGameServices table; a native that asks the game
 * for something lands in one of them, which reads or changes TFakeGame, or casts the object to a
 * test class and answers for that class. SetUp fills the global state (services, clock, graphics,
 * camera, engine) before a script runs, and TearDown resets it while game is still alive, because
 * the lambdas point into the fixture. Call returns a script's result, CallError its error text.
 */
#pragma once
// Runs small scripts against the world natives, with a stand-in for the running game behind
// the native game services: objectives, inventory, events and map objects of test classes.
#include "compiler_test_support.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "platform/clock.h"
#include "platform/graphics/null_graphics.h"
#include "platform/reflection.h"
#include "script/natives/native_game_services.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_world.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Its fields reach the natives through ObjectiveFields, which hands them over in the order
// Description, Targets, Changed.
class TTestObjective : public TObject {
public:
    std::string Description;
    std::vector<Ref<TEntity>> Targets;
    int32_t Changed = 1;
};

class TTestLock : public TEntity {
public:
    int32_t _unlocked = 0;
};

class TTestSwitch : public TEntity {
public:
    int32_t _used = 0;
    int32_t _active = 0;
};

class TTestDoor : public TEntity {
public:
    int32_t _locked = 0;
    int32_t _alwaysOpen = 0;
};

class TTestPickup : public TEntity {
public:
    int32_t _isSpawned = 1;
    int32_t Respawns = 0;
};
// Adds no members: it passes the casts to TTestPickup below, yet is registered as a class of its
// own.
class TTestMedkit : public TTestPickup {};

class TTestZombie : public TEntity {
public:
    int32_t _frozen = 0;
};

// What the game behind the services holds and was asked to do.
struct TFakeGame {
    std::string MapUID = "harbour-7";
    std::vector<Ref<TTestObjective>> Objectives;
    Ref<TObject> CurrentObjective;
    std::string HudText;
    float HudAlpha = 0;
    std::vector<Ref<TEntity>> Inventory;
    std::vector<std::pair<std::string, Ref<TEntity>>> Triggered;
    std::vector<std::pair<std::string, std::vector<TRuntimeValue>>> Events;

    // The lambdas keep a pointer to this TFakeGame, so it must stay at its address, and the
    // services must be reset before it is destroyed; TearDown does that.
    void Install()
    {
        auto& s = NativeGameServices();
        s.TriggerEvent = [this](const std::string& event, const Ref<TEntity>& source) {
            Triggered.emplace_back(event, source);
        };
        s.InvokeScriptEvent = [this](const std::string& name, const std::vector<TRuntimeValue>& values) {
            Events.emplace_back(name, values);
        };
        s.MapUID = [this] { return MapUID; };
        // The vector keeps its own reference, so a test finds the created objectives in creation
        // order even if the script drops them.
        s.CreateObjective = [this] {
            Objectives.push_back(std::make_shared<TTestObjective>());
            return Objectives.back();
        };
        // An empty optional means the object is no objective, which is a different answer from an
        // objective without targets.
        s.ObjectiveFields = [](TObject& object) -> std::optional<TObjectiveFields> {
            auto* objective = dynamic_cast<TTestObjective*>(&object);
            if (!objective) return std::nullopt;
            return TObjectiveFields{objective->Description, objective->Targets, objective->Changed};
        };
        s.CurrentObjective = [this] { return CurrentObjective; };
        s.SetCurrentObjective = [this](const Ref<TObject>& objective) { CurrentObjective = objective; };
        s.SetObjectiveHud = [this](const std::string& text, float alpha) {
            HudText = text;
            HudAlpha = alpha;
        };
        s.Inventory = [this] { return Inventory; };
        s.LockUnlocked = [](const TObject& object) -> std::optional<int32_t> {
            auto* lock = dynamic_cast<const TTestLock*>(&object);
            return lock ? std::optional<int32_t>(lock->_unlocked) : std::nullopt;
        };
        // The bool tells the native whether the object was of the right class; on false nothing
        // was changed. The door and RespawnPickup services below answer in the same way.
        s.SetSwitchUsed = [](TObject& object, int32_t used) {
            auto* sw = dynamic_cast<TTestSwitch*>(&object);
            // One value goes to both fields: used = 1 leaves _used and _active at 1.
            if (sw) sw->_used = sw->_active = used;
            return sw != nullptr;
        };
        s.SetDoorLocked = [](TObject& object, int32_t locked) {
            auto* door = dynamic_cast<TTestDoor*>(&object);
            if (door) door->_locked = locked;
            return door != nullptr;
        };
        s.SetDoorAlwaysOpen = [](TObject& object, int32_t open) {
            auto* door = dynamic_cast<TTestDoor*>(&object);
            if (door) door->_alwaysOpen = open;
            return door != nullptr;
        };
        s.RespawnPickup = [](TObject& object) {
            auto* pickup = dynamic_cast<TTestPickup*>(&object);
            if (pickup) ++pickup->Respawns;
            return pickup != nullptr;
        };
        s.IsSpawnedPickup = [](const TEntity& entity) {
            auto* pickup = dynamic_cast<const TTestPickup*>(&entity);
            // Exactly 1 counts as spawned, so 0 or 2 gives false, as does an entity that is no
            // pickup.
            return pickup && pickup->_isSpawned == 1;
        };
        s.ZombieFrozen = [](const TObject& object) -> std::optional<int32_t> {
            auto* zombie = dynamic_cast<const TTestZombie*>(&object);
            return zombie ? std::optional<int32_t>(zombie->_frozen) : std::nullopt;
        };
    }
};

inline void RegisterNativeTestClasses()
{
    // World classes come first because the test classes name TEntity as their base, and
    // TTestPickup likewise precedes TTestMedkit. SetUp calls this before each test, so registering
    // the same names again must do no harm.
    RegisterWorldClasses();
    RegisterType<TTestLock, TEntity>("TTestLock");
    RegisterType<TTestSwitch, TEntity>("TTestSwitch");
    RegisterType<TTestDoor, TEntity>("TTestDoor");
    RegisterType<TTestPickup, TEntity>("TTestPickup");
    RegisterType<TTestMedkit, TTestPickup>("TTestMedkit");
    RegisterType<TTestZombie, TEntity>("TTestZombie");
}

class WorldNativesTest : public CompilerTest {
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        RegisterNativeTestClasses();
        RegisterWorldNatives();
        // Entities still listed from earlier code could otherwise turn up in this test's lookups
        // by name or type.
        DisposeEntities();
        WorldServices() = TWorldServices();
        // Time stands still at now until a test changes it, as the lambda reads the member at each
        // call.
        SetClockSource([this] { return now; });
        VirtualWidth = VirtualHeight = 0;
        graphics = std::make_shared<TRecordingGraphics>(320, 240);
        SetCurrentGraphics(graphics);
        ResetCamera();
        // Far wider than the positions the scenario uses, so the bounds do not shift the camera
        // results it expects.
        SetCameraBoundry(-100000, -100000, 200000, 200000);
        game.Install();
        NativeGameState().InGame = [this] { return inGame; };
        GameEngine = std::make_shared<TGameEngine>();
    }
    void TearDown() override
    {
        GameEngine = nullptr;
        NativeGameState() = TNativeGameState();
        // Must happen before the fixture's members are destroyed, as the lambdas point at game.
        NativeGameServices() = TNativeGameServices();
        while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        ResetCamera();
        SetCurrentGraphics(nullptr);
        SetClockSource(nullptr);
        DisposeEntities();
        CompilerTest::TearDown();
    }

    static void DisposeEntities()
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    }

    // Compiles source (which defines test), calls test with the arguments and gives its result.
    TRuntimeValue Call(const std::string& source, std::initializer_list<TRuntimeValue> arguments = {})
    {
        auto script = TCompiler::CompileString(source);
        EXPECT_TRUE(script) << TCompiler::GetError();
        // EXPECT does not end the function, so a failed compile has to leave here before
        // CreateProcess gets a null script; the caller then sees a Null value.
        if (!script) return TRuntimeValue::Cleared();
        auto thread = TVirtualMachine::CreateProcess(script)->CreateThread();
        for (const auto& argument : arguments) thread->PassParameter(argument);
        // Parameters are already on the thread at this point, passed in list order, and the result
        // is read straight after without a call to Execute.
        thread->Invoke("test", 0);
        return thread->GetReturnValue();
    }

    // The run-time error text of the call, "" when there is none.
    std::string CallError(const std::string& source, std::initializer_list<TRuntimeValue> arguments = {})
    {
        // A failed compile does not throw in Call, so it shows as a failed expectation there and
        // not in the text returned here.
        try {
            Call(source, arguments);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    template <class T = TEntity>
    static Ref<T> Make(float x = 0, float y = 0)
    {
        // T decides which services accept the entity: a TTestDoor passes the door casts, a plain
        // TEntity none of the casts in Install.
        auto entity = NewEntity<T>();
        entity->X = x;
        entity->Y = y;
        return entity;
    }

    static TRuntimeValue Obj(Ref<TObject> object) { return TRuntimeValue::CreateObject(std::move(object)); }
    static TRuntimeValue Txt(std::string text) { return TRuntimeValue::CreateRealString(std::move(text)); }

    int64_t now = 10000;
    bool inGame = true;
    TFakeGame game;
    std::shared_ptr<TRecordingGraphics> graphics;
};

// The errors the natives raise, as the end of the wrapped message reads.
inline std::string CountError(int takes, int received)
{
    // CountError(2, 3) gives "Function takes 2 parameters, it recieved 3."; the spelling is part
    // of the text compared.
    return "Function takes " + std::to_string(takes) + " parameters, it recieved " + std::to_string(received) + ".";
}
inline std::string NullError(int index)
{
    // The index is printed as given, with no offset: NullError(0) ends in "(index 0).".
    return "Function was called with a null parameter (index " + std::to_string(index) + ").";
}
