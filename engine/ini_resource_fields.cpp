/*
 * Keeps one process-wide table of resource kinds by class name, searched from a class up through
 * its bases.
 */
#include "engine/ini_resource_fields.h"

#include "platform/reflection.h"
#include "platform/text.h"

#include <map>

namespace {

std::map<std::string, TIniResourceKind, TCaseInsensitiveLess>& ResourceKinds()
{
    // Built on the first call, so a registration made during static initialization finds it ready.
    static std::map<std::string, TIniResourceKind, TCaseInsensitiveLess> kinds;
    return kinds;
}

}  // namespace

void RegisterIniResourceKind(const std::string& className, TIniResourceKind kind)
{
    ResourceKinds()[className] = std::move(kind);
}

const TIniResourceKind* FindIniResourceKind(const TTypeId* type)
{
    for (; type; type = type->SuperType()) {
        auto found = ResourceKinds().find(type->Name());
        // Map entries keep their address, so the returned pointer outlives later registrations;
        // registering the class again changes what it points to.
        if (found != ResourceKinds().end()) return &found->second;
    }
    return nullptr;
}
