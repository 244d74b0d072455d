/*
 * Natives reach the game through two global tables, NativeSessionServices and NativeGameState,
 * which FakeSession fills when it is built and empties when it goes. A case runs from Check
 * through Run, which compiles the body and invokes it; the native calls service lambdas, which
 * answer from FakeSession's fields or add lines to Calls. Check then compares the joined lines and
 * either the error text or the result as Describe words it. Score setters log without storing, so
 * the fake's own scores stay as they were. CheckShapes tests argument counts and the in-game rule
 * from a separate table.
 */
#pragma once
// A stand-in session and in-game state behind the session natives' services: three
// participants, an inventory, a shared score and the game state's switches. Every service call
// that changes something is written down as one line, so a test compares what a native did.
// Scripts run behind an empty header; a test body is the code of "function test(a)".
#include "compiler_test_support.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/native_session_services.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"
#include "world/entity.h"

#include <map>
#include <string>
#include <vector>

class TFakeAvatar : public TEntity {
public:
    int32_t Owner = 0;  // the participant's ID, for descriptions
    bool Dead = false;
};

class TFakeParticipant : public TObject {
public:
    TParticipantFacts Facts;
};

// Pickups of two classes, so counting by class name has something to tell apart.
class TTestKeyPickup : public TEntity {
public:
    // Null while nobody holds the pickup; services read and set it through PickupHolder and
    // SetPickupHolder.
    Ref<TEntity> Holder;
};
class TTestAmmoPickup : public TTestKeyPickup {};

class FakeSession {
public:
    std::vector<Ref<TFakeParticipant>> Participants;
    Ref<TFakeParticipant> Local;
    std::vector<Ref<TEntity>> Inventory;
    int32_t Score = 0;
    int32_t Rank = 0;
    bool InGame = true;
    bool MessageBoxOpen = false;
    bool InCutscene = false;
    // Filled by Log in call order; Check empties it before each run.
    std::vector<std::string> Calls;

    // Participants Ann (ID 1, alive, score 10, local), Bob (ID 2, no avatar since 500, score 30)
    // and Cid (ID 3, avatar dead, score 30), in that joining order.
    FakeSession()
    {
        Add(1, "Ann", true, 10);
        // Add returns the same object it stored, so this changes Bob in Participants.
        Add(2, "Bob", false, 30)->Facts.DeadTimer = 500;
        Add(3, "Cid", true, 30);
        // The cast holds because Add gave Cid, at index 2, a TFakeAvatar.
        static_cast<TFakeAvatar&>(*Participants[2]->Facts.Avatar).Dead = true;
        Local = Participants[0];
        Install();
    }
    ~FakeSession()
    {
        // The installed lambdas hold a pointer to this object, so both tables are emptied before
        // it goes.
        NativeSessionServices() = {};
        NativeGameState() = {};
    }

    Ref<TFakeParticipant> Add(int32_t id, const std::string& name, bool withAvatar, int32_t score)
    {
        auto participant = std::make_shared<TFakeParticipant>();
        participant->Facts.ID = id;
        participant->Facts.Username = name;
        participant->Facts.Score = score;
        if (withAvatar) {
            auto avatar = std::make_shared<TFakeAvatar>();
            avatar->Owner = id;
            participant->Facts.Avatar = avatar;
        }
        Participants.push_back(participant);
        return participant;
    }

    std::string Describe(const TRuntimeValue& value) const
    {
        // A value that is no object reads as its own text, so an Int 30 gives "30". Null and a
        // null object both give "null", so a case cannot tell them apart.
        if (value.DataType != TDataType::Object) return value.ToString();
        const auto& object = value.ObjectValue;
        if (!object) return "null";
        if (auto p = std::dynamic_pointer_cast<TFakeParticipant>(object)) return "client " + std::to_string(p->Facts.ID);
        if (auto a = std::dynamic_pointer_cast<TFakeAvatar>(object)) return "avatar " + std::to_string(a->Owner);
        // The cast also accepts a TTestAmmoPickup. A pickup is named by its present place, so the
        // same one may read "pickup 0" before a removal and "pickup -" after it.
        if (auto pickup = std::dynamic_pointer_cast<TTestKeyPickup>(object)) return "pickup " + Position(pickup);
        return "object";
    }

    // Knows avatars alone: a pickup passed here reads as "entity".
    static std::string Who(const TEntity* entity)
    {
        if (!entity) return "none";
        if (auto a = dynamic_cast<const TFakeAvatar*>(entity)) return "avatar " + std::to_string(a->Owner);
        return "entity";
    }

    // The pickup's place in the inventory ("-" when it is not there).
    std::string Position(const Ref<TEntity>& pickup) const
    {
        // Compares pointers, so two pickups of one class stay distinct; the first place is 0.
        for (size_t i = 0; i < Inventory.size(); ++i)
            if (Inventory[i] == pickup) return std::to_string(i);
        return "-";
    }

private:
    void Log(const std::string& line) { Calls.push_back(line); }

    // A cast to a reference throws std::bad_cast for an object of another class, so a native that
    // hands over the wrong object cannot produce a log line with a made-up ID.
    static const TFakeParticipant& AsParticipant(const TObject& object)
    {
        return dynamic_cast<const TFakeParticipant&>(object);
    }

    void Install()
    {
        NativeGameState().InGame = [this] { return InGame; };
        auto& s = NativeSessionServices();
        // Built anew at each call, since a vector of TFakeParticipant references does not convert
        // to one of TObject references by itself; joining order is kept.
        s.Participants = [this] { return std::vector<Ref<TObject>>(Participants.begin(), Participants.end()); };
        s.LocalParticipant = [this] { return Ref<TObject>(Local); };
        // Gives a copy of Facts, or an empty optional for an object that is no participant.
        s.Participant = [](const TObject& object) -> std::optional<TParticipantFacts> {
            if (auto p = dynamic_cast<const TFakeParticipant*>(&object)) return p->Facts;
            return std::nullopt;
        };
        // Facts.Score keeps its value, so later cases in a test start from the same scores.
        s.SetParticipantScore = [this](TObject& p, int32_t score) {
            Log("score of " + std::to_string(AsParticipant(p).Facts.ID) + " = " + std::to_string(score));
        };
        s.SpawnAtStart = [this](TObject& p) { Log("spawn " + std::to_string(AsParticipant(p).Facts.ID)); };
        s.InvokeDespawnPlayer = [this](TObject& p) { Log("despawn " + std::to_string(AsParticipant(p).Facts.ID)); };
        s.SendChat = [this](const std::string& text, int32_t recipient, int32_t sender, int32_t kind) {
            Log("chat '" + text + "' to " + std::to_string(recipient) + " from " + std::to_string(sender) + " kind " +
                std::to_string(kind));
        };
        // Requires a TFakeAvatar, which is what Add makes; static_cast does not test for it.
        s.AvatarDead = [](const TEntity& avatar) { return static_cast<const TFakeAvatar&>(avatar).Dead; };
        s.InvokeKill = [this](TEntity& avatar) { Log("kill " + Who(&avatar)); };
        s.SetStartingWeaponName = [this](const std::string& name) { Log("starting weapon " + name); };
        s.Inventory = [this] { return Inventory; };
        // The answer has two levels: an empty optional means no pickup at all, while an optional
        // holding null means a pickup without a holder.
        s.PickupHolder = [](const TEntity& entity) -> std::optional<Ref<TEntity>> {
            if (auto pickup = dynamic_cast<const TTestKeyPickup*>(&entity)) return pickup->Holder;
            return std::nullopt;
        };
        // Unlike the score setters this one stores the value, so later steps of the same script
        // meet the new holder.
        s.SetPickupHolder = [this](TEntity& pickup, const Ref<TEntity>& holder) {
            static_cast<TTestKeyPickup&>(pickup).Holder = holder;
            Log("holder " + Who(holder.get()));
        };
        s.AppendToInventory = [this](const Ref<TEntity>& pickup) {
            Inventory.push_back(pickup);
            Log("append");
        };
        // Takes out the first entry that is this very object and stops, as erase invalidates the
        // iterator. "remove" is logged even when nothing matched.
        s.RemoveFromInventory = [this](const TEntity& pickup) {
            for (auto it = Inventory.begin(); it != Inventory.end(); ++it) {
                if (it->get() == &pickup) {
                    Inventory.erase(it);
                    break;
                }
            }
            Log("remove");
        };
        s.SetInventoryChanged = [this] { Log("inventory changed"); };
        s.SetClientStateChanged = [this] { Log("client state changed"); };
        s.Score = [this] { return Score; };
        s.SetScore = [this](int32_t score) { Log("shared score = " + std::to_string(score)); };
        s.ProfileRank = [this] { return Rank; };
        s.SetProfileSlotEnabled = [this](int32_t slot, int32_t on) {
            Log("slot " + std::to_string(slot) + " = " + std::to_string(on));
        };
        s.OpenMessageBox = [this](const std::string& text, int32_t portrait) {
            Log("message box '" + text + "' portrait " + std::to_string(portrait));
        };
        s.CloseMessageBox = [this] { Log("close message box"); };
        s.IsMessageBoxOpen = [this] { return MessageBoxOpen; };
        // Logs the field by name, for example "_maximumZombies = 20", and stores nothing.
        s.SetGameStateValue = [this](TGameStateField field, int32_t value) {
            Log(FieldName(field) + " = " + std::to_string(value));
        };
        s.SetLocalCompassTarget = [this](const Ref<TEntity>& target) { Log("compass target " + Who(target.get())); };
        s.UpdateDifficultyCurve = [this](int32_t level) { Log("difficulty " + std::to_string(level)); };
        s.ChangeGameMode = [this](const std::string& path) { Log("game mode " + path); };
        s.RestartMap = [this] { Log("restart map"); };
        s.StartCutscene = [this] { Log("start cutscene"); };
        s.EndCutscene = [this] { Log("end cutscene"); };
        s.InCutscene = [this] { return InCutscene; };
    }

    static std::string FieldName(TGameStateField field)
    {
        static const std::map<TGameStateField, std::string> names = {
            {TGameStateField::_manualSpawning, "_manualSpawning"},
            {TGameStateField::_manualDeathScreen, "_manualDeathScreen"},
            {TGameStateField::_useRandomSpawning, "_useRandomSpawning"},
            {TGameStateField::_drawPlayerCompassPips, "_drawPlayerCompassPips"},
            {TGameStateField::_drawZombieCompassPips, "_drawZombieCompassPips"},
            {TGameStateField::_isPVP, "_isPVP"},
            {TGameStateField::_showScoreHud, "_showScoreHud"},
            {TGameStateField::_showRemotePlayerStatsHUD, "_showRemotePlayerStatsHUD"},
            {TGameStateField::_maximumZombies, "_maximumZombies"},
            {TGameStateField::_maximumFodderZombies, "_maximumFodderZombies"},
        };
        // at throws std::out_of_range for a field without a row above, so a further field set by a
        // native needs its own row.
        return names.at(field);
    }
};

// A native's main path or error: the body of "function test(a)", what it returns (as
// FakeSession::Describe gives it; nullptr: not looked at), a part of its error text (nullptr:
// none) and the service calls it made, joined by "; ".
struct TNativeCase {
    const char* Native;
    const char* Body;
    const char* Result = nullptr;
    const char* Error = nullptr;
    const char* Calls = "";
    // Check copies this into the session before the run, so false tries the native outside a game.
    bool InGame = true;
};

// The argument count of each native, and whether it needs a game running.
struct TNativeShape {
    const char* Native;
    // CheckShapes first passes one more than this, then exactly this many.
    int32_t Arguments;
    bool NeedsGame;
};

class SessionNativesTest : public CompilerTest {
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        // The static makes this run once per program and not once per test; the base class is
        // registered before the class derived from it.
        static const bool registered = [] {
            RegisterType<TTestKeyPickup>("TTestKeyPickup");
            RegisterType<TTestAmmoPickup, TTestKeyPickup>("TTestAmmoPickup");
            RegisterSessionNatives();
            return true;
        }();
        (void)registered;
        // Reads now at each call, so a test moves time by setting the member.
        SetClockSource([this] { return now; });
    }
    void TearDown() override
    {
        while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        SetClockSource({});
        CompilerTest::TearDown();
    }

    // Runs body as "function test(a)" with argument a; the error text, or "" when none.
    std::string Run(const std::string& body, const TRuntimeValue& a, TRuntimeValue& result)
    {
        // The body lands between the braces, so it can use a and return a value.
        auto script = TCompiler::CompileString("function test(a) {\n" + body + "\n}\n");
        // Handed back as text, so a body that does not compile fails its case and no null script
        // reaches CreateProcess.
        if (!script) return "compile error: " + TCompiler::GetError();
        auto thread = TVirtualMachine::CreateProcess(script)->CreateThread();
        thread->PassParameter(a);
        try {
            thread->Invoke("test", 0);
        } catch (const std::exception& e) {
            return e.what();
        }
        // Reached on success only; after an error, result stays as the caller passed it.
        result = thread->GetReturnValue();
        return "";
    }

    void Check(const TNativeCase& c, const TRuntimeValue& a = TRuntimeValue::Cleared())
    {
        SCOPED_TRACE(c.Body);
        session.InGame = c.InGame;
        // Only the log is cleared between cases; Inventory and the other session fields carry over
        // within a test.
        session.Calls.clear();
        TRuntimeValue result;
        const std::string error = Run(c.Body, a, result);
        if (c.Error) {
            // The error must name the native as well as hold the expected part, so a failure
            // raised by another native in the body does not count.
            EXPECT_NE(error.find("Host function \"" + std::string(c.Native) + "\""), std::string::npos) << error;
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
            if (c.Result) {
                EXPECT_EQ(session.Describe(result), c.Result);
            }
        }
        std::string calls;
        // The separator goes in front of all lines but the first: "append" and "inventory changed"
        // become "append; inventory changed".
        for (const auto& call : session.Calls) calls += (calls.empty() ? "" : "; ") + call;
        // Checked for error cases too: a native that fails must have made exactly the listed calls
        // before it did.
        EXPECT_EQ(calls, c.Calls);
        // Put back so that code after a case run outside a game finds one running again.
        session.InGame = true;
    }

    // Every native of the table exists, rejects one argument too many, and refuses to run
    // outside a game when it needs one.
    void CheckShapes(const std::vector<TNativeShape>& shapes)
    {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(shape.Native);
            // ASSERT ends CheckShapes if the native is missing, so the next line does not follow a
            // null pointer; the shapes after it are then not tried.
            ASSERT_NE(TVirtualMachine::FindFunction(shape.Native), nullptr);
            EXPECT_EQ(TVirtualMachine::FindFunction(shape.Native)->Name, shape.Native);
            std::string arguments;
            // The <= builds one argument too many: for Arguments = 2 the text is "0, 0, 0".
            for (int32_t i = 0; i <= shape.Arguments; ++i) arguments += i == 0 ? "0" : ", 0";
            TRuntimeValue result;
            const std::string tooMany = Run(std::string(shape.Native) + "(" + arguments + ");", {}, result);
            EXPECT_NE(tooMany.find("Function takes " + std::to_string(shape.Arguments) + " parameters, it recieved " +
                                   std::to_string(shape.Arguments + 1) + "."),
                      std::string::npos)
                << tooMany;

            // Cuts one argument off: "0, 0, 0" loses its last three characters and leaves "0, 0",
            // while for a native without arguments the lone "0" is a single character.
            arguments = arguments.substr(0, arguments.size() - (shape.Arguments == 0 ? 1 : 3));
            session.InGame = false;
            const std::string outside = Run(std::string(shape.Native) + "(" + arguments + ");", {}, result);
            session.InGame = true;
            // Zeros may upset a native in other ways, so the text is searched for the refusal
            // alone; another error counts as not refused.
            const bool refused = outside.find(std::string(shape.Native) + " can only be used during a game.") !=
                                 std::string::npos;
            EXPECT_EQ(refused, shape.NeedsGame) << outside;
        }
    }

    int64_t now = 5000;
    // Built before SetUp runs and destroyed after TearDown, so the services are still installed
    // while TearDown destroys the script processes.
    FakeSession session;
};
