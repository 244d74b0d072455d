/*
 * Runs achievements as scripts whose globals hold their state, and mirrors those globals in the
 * object's fields. CreateAchievement lists and compiles one; SendAchievementStat passes an event
 * to those not yet completed, and GetStatsFromScript copies the globals back after a call that
 * ran. Loading goes the other way, through SetStatsToScript. The fields are a copy: a change made
 * to them alone is overwritten after the next event the script handles.
 */
#include "frontend/profile/achievement.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/pak_file.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "game/game_state.h"
#include "platform/clock.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "script/compiled_script.h"
#include "script/compiler.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/script_value.h"
#include "script/symbols.h"
#include "script/virtual_machine.h"

#include <algorithm>

TObjectList<TAchievement> AchievementList;

namespace {

// The script's global of that name (letter case ignored), or null.
TScriptValue* ScriptGlobal(TAchievement& achievement, const std::string& name)
{
    if (!achievement._script || !achievement._scriptThread) return nullptr;
    for (const auto& symbol : achievement._script->_symbols) {
        if (symbol->Kind() != TSymbolKind::Variable || !EqualsIgnoreCase(symbol->Identifier, name)) continue;
        const auto& variable = static_cast<const TVariableSymbol&>(*symbol);
        const auto& globals = achievement._scriptProcess->_globalHeap;
        // The index is resolved only if it lies within the global heap: with 9 globals, 0 to 8
        // pass, while -1 or 9 gives null.
        if (variable.StackIndex < 0 || static_cast<std::size_t>(variable.StackIndex) >= globals.size()) return nullptr;
        return &achievement._scriptThread->ResolveStackIndex(variable.StackIndex);
    }
    return nullptr;
}

// A global the script does not declare leaves the field as it was, so optional ones fall back to
// the defaults of the class.
template <class Read>
void ReadGlobal(TAchievement& achievement, const std::string& name, Read read)
{
    if (const TScriptValue* value = ScriptGlobal(achievement, name)) read(*value);
}

// A missing global is skipped, not created.
void WriteGlobal(TAchievement& achievement, const std::string& name, const TRuntimeValue& value)
{
    if (TScriptValue* global = ScriptGlobal(achievement, name)) *global = TScriptValue(value);
}

// A call that did not run because of its arguments (an event without its weapon passes one
// fewer) must not stop the event for good: only a missing function does.
bool HasFunction(const TAchievement& achievement, const std::string& name)
{
    // Needs a compiled script; RecieveAchievementStat makes sure of that by returning early
    // without a thread.
    const auto& symbols = achievement._script->_symbols;
    return std::any_of(symbols.begin(), symbols.end(), [&](const std::shared_ptr<TSymbol>& symbol) {
        return symbol->Kind() == TSymbolKind::Function && EqualsIgnoreCase(symbol->Identifier, name);
    });
}

// A script the game's own archive holds; one only a mod brings is not.
bool FromGameArchive(const std::string& path)
{
    // A path found in both kinds of archive counts as the game's, and so does one found in none;
    // only a path that mods alone hold gives false.
    bool inGame = false, inMod = false;
    PakFileList().ForEach([&](const std::shared_ptr<TPakFile>& pak) {
        if (pak->ContainsFile(path)) (pak->IsMod == 1 ? inMod : inGame) = true;
        return true;
    });
    return inGame || !inMod;
}

}  // namespace

void TAchievement::Save(TStream& stream) const
{
    // Four bytes of progress and one of completion make up RECORD_SIZE; Load has to read them in
    // the same order.
    stream.WriteFloat(Progress);
    stream.WriteByte(static_cast<uint8_t>(Completed));
}

void TAchievement::Load(TStream& stream)
{
    Progress = stream.ReadFloat();
    Completed = stream.ReadByte();
    // Without this the script would go on from its own starting values and the next event would
    // undo what was loaded. It also limits the progress: a stored 12 becomes 10 if the script's
    // maximum is 10, so Create must have run before.
    SetStatsToScript();
}

void TAchievement::Create(const std::string& path)
{
    TypeName = path;
    Log("Compiling achievement script '" + path + "'.");
    const int64_t start = MilliSecs();
    _script = TCompiler::Compile(path);
    if (!_script) {
        const std::string failure =
            "Unable to compile achievement script '" + path + "', the following errors occured;\n\n" + TCompiler::GetError();
        Log(failure, FromGameArchive(path) ? 0 : 1);
    } else {
        _scriptProcess = TVirtualMachine::CreateProcess(_script);
        if (_scriptProcess) _scriptThread = _scriptProcess->CreateThread();
    }
    Log("Finished compiling in " + std::to_string(MilliSecs() - start) + "ms.");
    // A failed compile, process or thread all end here, since each leaves _scriptThread null.
    // Removing drops the list's reference to this object; the one CreateAchievement holds keeps it
    // alive until the return.
    if (!_scriptThread) {
        AchievementList.Remove(this);
        return;
    }
    GetStatsFromScript();
}

void TAchievement::GetStatsFromScript()
{
    ReadGlobal(*this, "Name", [&](const TScriptValue& v) { Name = v.ToString(); });
    ReadGlobal(*this, "Description", [&](const TScriptValue& v) { Description = v.ToString(); });
    ReadGlobal(*this, "Type", [&](const TScriptValue& v) { AchievementType = v.ToInt(); });
    ReadGlobal(*this, "Progress", [&](const TScriptValue& v) { Progress = static_cast<float>(v.ToFloat()); });
    ReadGlobal(*this, "ProgressMax", [&](const TScriptValue& v) { TotalProgress = static_cast<float>(v.ToFloat()); });
    ReadGlobal(*this, "Completed", [&](const TScriptValue& v) { Completed = v.ToInt(); });
    // An Icon global that holds something other than an image gives null, and the card then shows
    // its general unlocked picture.
    ReadGlobal(*this, "Icon", [&](const TScriptValue& v) { Icon = std::dynamic_pointer_cast<TImage>(v.ToObject()); });
    ReadGlobal(*this, "XPBonus", [&](const TScriptValue& v) { XPBonus = v.ToInt(); });
    ReadGlobal(*this, "ShowStatus", [&](const TScriptValue& v) { ShowStatus = v.ToInt(); });
    // Done last because it needs both values. A script that counts to 12 of 10 is held at 10;
    // without a ProgressMax the total stays 0 and no progress above 0 remains.
    Progress = std::min(TotalProgress, Progress);
}

void TAchievement::SetStatsToScript()
{
    // Without a script there is no maximum to hold the progress to.
    if (!_scriptThread) return;
    Progress = std::min(TotalProgress, Progress);
    WriteGlobal(*this, "Name", TRuntimeValue::CreateRealString(Name));
    WriteGlobal(*this, "Description", TRuntimeValue::CreateRealString(Description));
    WriteGlobal(*this, "Type", TRuntimeValue::CreateInteger(AchievementType));
    WriteGlobal(*this, "Progress", TRuntimeValue::CreateFloat(Progress));
    WriteGlobal(*this, "ProgressMax", TRuntimeValue::CreateFloat(TotalProgress));
    WriteGlobal(*this, "Completed", TRuntimeValue::CreateInteger(Completed));
    WriteGlobal(*this, "Icon", Icon ? TRuntimeValue::CreateObject(Icon) : TRuntimeValue::Cleared());
    WriteGlobal(*this, "XPBonus", TRuntimeValue::CreateInteger(XPBonus));
    WriteGlobal(*this, "ShowStatus", TRuntimeValue::CreateInteger(ShowStatus));
}

void TAchievement::RecieveAchievementStat(const std::string& name, const std::vector<TRuntimeValue>& arguments)
{
    if (!_scriptThread) return;
    const auto known = [&](const std::string& each) { return EqualsIgnoreCase(each, name); };
    if (std::any_of(_nonExistantEvents.begin(), _nonExistantEvents.end(), known)) return;
    // Null arguments are left out, so later ones move up: (a, Null, b) reaches the script as (a,
    // b).
    for (const TRuntimeValue& argument : arguments)
        if (!argument.Is(TDataType::Null)) _scriptThread->PassParameter(argument);
    // Only a result of 1 counts as having run and brings the globals back. A name is remembered
    // only when the script lacks the function, which lets later sends of it return before any
    // parameter is passed.
    if (_scriptThread->Invoke(name, 0) == 1)
        GetStatsFromScript();
    else if (!HasFunction(*this, name))
        _nonExistantEvents.push_back(name);
}

int32_t TAchievement::GetLockedCount()
{
    int32_t count = 0;
    AchievementList.ForEach([&](const Ref<TAchievement>& achievement) { count += achievement->Completed == 0; });
    return count;
}

int32_t TAchievement::GetUnlockedCount()
{
    int32_t count = 0;
    AchievementList.ForEach([&](const Ref<TAchievement>& achievement) { count += achievement->Completed == 1; });
    return count;
}

void CreateAchievement(const std::string& path)
{
    auto achievement = std::make_shared<TAchievement>();
    // Listed before Create, which takes it out again on failure; the other way round, an
    // achievement without a script would stay in the list.
    AchievementList.AddLast(achievement);
    achievement->Create(path);
}

void SendAchievementStat(const std::string& name, const std::vector<TRuntimeValue>& arguments)
{
    bool anyCompleted = false;
    // Walks a vector taken from the list, so a change to the list during a script call does not
    // disturb the loop.
    for (const auto& achievement : AchievementList.ToVector()) {
        // Completed ones are passed over, so an unlock is announced once and its script gets no
        // further events.
        if (achievement->Completed != 0) continue;
        const float progress = achievement->Progress;
        achievement->RecieveAchievementStat(name, arguments);
        // Outside a game (the profile's "OnInitialize" in the menus) nothing is shown.
        TGameState* game = CurrentGameState();
        if (achievement->Progress != progress && achievement->ShowStatus == 1 && game) game->AchievementStatus(achievement);
        if (achievement->Completed == 0) continue;
        if (game) game->AchievementUnlocked(achievement);
        Log("Unlocked achievement: " + achievement->Name + " - " + achievement->Description);
        anyCompleted = true;
    }
    // One save after the loop covers all unlocks of this event, however many there were.
    if (anyCompleted)
        if (const auto& profile = EngineProfile()) profile->AutoSave();
}
