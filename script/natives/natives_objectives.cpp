// Natives that manage the map's objectives and the objective line of the HUD. Any change to
// an objective marks it changed, so the host sends the game state to the clients again.
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_services.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_world.h"
#include "world/entity.h"

#include <algorithm>
#include <optional>

namespace {

// Creates, edits and activates objectives for scripts and sets the objective text of the HUD.
// Objectives are plain TObjects here; the ObjectiveFields service gives access to their fields as
// a TObjectiveFields. The natives write to that and store nothing back, so its members have to
// refer to the objective's own data. A null object, an unset service or an object the service
// refuses gives no fields, which the callers treat as an error, a silent return or a null
// objective.
std::optional<TObjectiveFields> FieldsOf(TObject* objective)
{
    const auto& fields = NativeGameServices().ObjectiveFields;
    if (!objective || !fields) return std::nullopt;
    return fields(*objective);
}

// For the target natives that do nothing when the objective is invalid; ObjectiveArgument is the
// strict form.
std::optional<TObjectiveFields> OptionalObjectiveArgument(TScriptThread& thread, int32_t index)
{
    return FieldsOf(thread.GetParameterObject(index).get());
}

// Raises the null-parameter error for whatever has no objective fields, and relies on that call
// throwing before the dereference.
TObjectiveFields ObjectiveArgument(TScriptThread& thread, int32_t index)
{
    auto fields = OptionalObjectiveArgument(thread, index);
    if (!fields) thread.ThrowNullParameterError(index);
    return *fields;
}

void sf_CreateObjective(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "CreateObjective");
    const std::string description = thread.GetParameterString(0);
    const auto& create = NativeGameServices().CreateObjective;
    Ref<TObject> objective = create ? create() : nullptr;
    // Without the service the objective is null, so there are no fields to fill: the description
    // is dropped and the script receives null.
    if (auto fields = FieldsOf(objective.get())) fields->Description = description;
    thread.SetReturnValueObject(objective);
}

void sf_SetObjectiveDescription(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    TObjectiveFields objective = ObjectiveArgument(thread, 0);
    const std::string description = thread.GetParameterString(1);
    // The same text again leaves Changed alone, so a script may set it repeatedly without causing
    // another send.
    if (objective.Description == description) return;
    objective.Description = description;
    objective.Changed = 1;
}

void sf_GetObjectiveDescription(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(ObjectiveArgument(thread, 0).Description);
}

void sf_AddObjectiveTarget(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    auto objective = OptionalObjectiveArgument(thread, 0);
    if (!objective) return;
    auto target = std::dynamic_pointer_cast<TEntity>(thread.GetParameterObject(1));
    // A target that is null or no entity is not added, yet the objective is still marked changed.
    // Nothing looks for duplicates, so adding an entity twice lists it twice.
    if (target) objective->Targets.push_back(target);
    objective->Changed = 1;
}

void sf_RemoveObjectiveTarget(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    auto objective = OptionalObjectiveArgument(thread, 0);
    if (!objective) return;
    auto target = std::dynamic_pointer_cast<TEntity>(thread.GetParameterObject(1));
    if (target) {
        auto& targets = objective->Targets;
        // Compares references, not contents, and finds the first entry only: an entity listed
        // twice needs two calls to disappear.
        const auto found = std::find(targets.begin(), targets.end(), target);
        if (found != targets.end()) targets.erase(found);
    }
    objective->Changed = 1;
}

void sf_ClearObjectiveTargets(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    TObjectiveFields objective = ObjectiveArgument(thread, 0);
    objective.Targets.clear();
    // Set even if there were no targets to clear.
    objective.Changed = 1;
}

void sf_SetActiveObjective(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "SetActiveObjective");
    Ref<TObject> objective = thread.GetParameterObject(0);
    // An object without objective fields counts as null, and null is handed to the service instead
    // of raising an error.
    if (!FieldsOf(objective.get())) objective = nullptr;
    if (const auto& set = NativeGameServices().SetCurrentObjective) set(objective);
}

void sf_GetActiveObjective(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "GetActiveObjective");
    const auto& current = NativeGameServices().CurrentObjective;
    // Null when the service is unset.
    thread.SetReturnValueObject(current ? current() : nullptr);
}

void sf_SetObjectiveHudText(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireInGame(thread, "SetObjectiveHudText");
    const std::string text = thread.GetParameterString(0);
    // Narrowed to float and passed on without clamping.
    const float alpha = static_cast<float>(thread.GetParameterFloat(1));
    if (const auto& set = NativeGameServices().SetObjectiveHud) set(text, alpha);
}

}  // namespace

void RegisterObjectiveNatives()
{
    RegisterNatives({
        {"CreateObjective", sf_CreateObjective},
        {"SetObjectiveDescription", sf_SetObjectiveDescription},
        {"GetObjectiveDescription", sf_GetObjectiveDescription},
        {"AddObjectiveTarget", sf_AddObjectiveTarget},
        {"RemoveObjectiveTarget", sf_RemoveObjectiveTarget},
        {"ClearObjectiveTargets", sf_ClearObjectiveTargets},
        {"SetActiveObjective", sf_SetActiveObjective},
        {"GetActiveObjective", sf_GetActiveObjective},
        {"SetObjectiveHudText", sf_SetObjectiveHudText},
    });
}
