/*
 * Keeps the natives that scripts can call in one process-wide registry, held both as a list in
 * registration order and as a map keyed by lower-cased name. Registering and unregistering change
 * both and advance registryGeneration_. Lookup goes through the map and so ignores letter case,
 * while listing the names walks the list and gives them as registered.
 */
#include "platform/text.h"
#include "script/virtual_machine.h"

#include <map>

namespace {

struct TNativeRegistry {
    std::vector<std::shared_ptr<TNativeFunction>> List;  // registration order
    std::map<std::string, std::shared_ptr<TNativeFunction>> ByLowerName;
};

TNativeRegistry& Registry()
{
    static TNativeRegistry registry;
    return registry;
}

}  // namespace

std::shared_ptr<TNativeFunction> TNativeFunction::Create(std::string name,
                                                         std::function<void(TScriptThread&)> callback)
{
    auto native = std::make_shared<TNativeFunction>();
    native->Name = std::move(name);
    native->Callback = std::move(callback);
    // target gives a pointer only when the callback holds exactly this plain function pointer
    // type; for a lambda or other functor Handler stays null and Callback is the only way in.
    if (const auto* handler = native->Callback.target<void (*)(TScriptThread&)>()) native->Handler = *handler;
    return native;
}

void TVirtualMachine::RegisterFunction(const std::string& name, std::function<void(TScriptThread&)> callback,
                                       TNativeShortcut shortcut)
{
    auto& registry = Registry();
    auto native = TNativeFunction::Create(name, std::move(callback));
    native->Shortcut = shortcut;
    registry.List.push_back(native);
    // Assigning through the index replaces an entry with the same lower-cased name, so lookups
    // find the newest registration.
    registry.ByLowerName[ToLower(name)] = std::move(native);
    ++registryGeneration_;
}

void TVirtualMachine::UnregisterFunction(const std::string& name)
{
    auto& registry = Registry();
    const std::string lower = ToLower(name);
    for (auto it = registry.List.begin(); it != registry.List.end(); ++it) {
        // The stored name keeps its letter case, so it is lowered for the comparison.
        if (ToLower((*it)->Name) == lower) {
            registry.List.erase(it);
            registry.ByLowerName.erase(lower);
            ++registryGeneration_;
            return;
        }
    }
}

// Null when no native has that name. The pointer is borrowed: ownership stays with the registry's
// shared pointers.
TNativeFunction* TVirtualMachine::FindFunction(const std::string& name)
{
    const auto& map = Registry().ByLowerName;
    const auto it = map.find(ToLower(name));
    return it == map.end() ? nullptr : it->second.get();
}

std::vector<std::string> TVirtualMachine::FunctionNames()
{
    std::vector<std::string> names;
    for (const auto& native : Registry().List) names.push_back(native->Name);
    return names;
}
