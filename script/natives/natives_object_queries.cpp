// Type tests and entity queries by class name: only the exact run-time class matches (letter
// case aside), never a subclass; entities are walked in EntityList order.
#include "platform/class_test.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_io.h"
#include "script/script_list.h"
#include "world/entity_lists.h"

#include <string>
#include <utility>

namespace {

bool IsOfClass(const TObject& object, const std::string& lowerName)
{
    const TTypeId* type = TypeIdOf(object);
    return type && ToLower(type->Name()) == lowerName;
}

// IsOfClass with its answer kept per dynamic class: a walk over every entity meets few
// classes, and finding a class's name is a registry lookup and a lower-cased copy.
class TClassNameTest {
public:
    explicit TClassNameTest(std::string lowerName) : lowerName_(std::move(lowerName)) {}

    bool operator()(const TObject& object)
    {
        return answers_.Of(object, [&] { return IsOfClass(object, lowerName_); });
    }

private:
    std::string lowerName_;
    TAnswersByClass<bool> answers_;
};

void sf_IsType(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    auto object = ObjectArgument<TObject>(thread, 0);
    thread.SetReturnValueInteger(IsOfClass(*object, ToLower(thread.GetParameterString(1))) ? 1 : 0);
}

void sf_CountObjectsByType(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    TClassNameTest ofClass(ToLower(thread.GetParameterString(0)));
    int32_t count = 0;
    EntityList.ForEachKept([&](const TEntity& entity) {
        if (ofClass(entity)) ++count;
    });
    thread.SetReturnValueInteger(count);
}

void sf_GetEntities(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    TClassNameTest ofClass(ToLower(thread.GetParameterString(0)));
    auto list = NewScriptList();
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (ofClass(*entity)) list->Values.push_back(TRuntimeValue::CreateObject(entity));
    });
    thread.SetReturnValueObject(list);
}

void sf_GetEntityByType(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    TClassNameTest ofClass(ToLower(thread.GetParameterString(0)));
    Ref<TEntity> found;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (ofClass(*entity)) found = entity;
        return !found;
    });
    thread.SetReturnValueObject(found);
}

}  // namespace

void RegisterObjectQueryNatives()
{
    RegisterNatives({
        {"IsType", sf_IsType},
        {"CountObjectsByType", sf_CountObjectsByType},
        {"GetEntities", sf_GetEntities},
        {"GetEntityByType", sf_GetEntityByType},
        {"FindEntityByType", sf_GetEntityByType},
    });
}
