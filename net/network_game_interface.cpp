#include "net/network_game_interface.h"

#include "net/participant_profile.h"
#include "world/entity.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

TNetworkEntityInterface* AsNetworkEntity(TEntity* entity)
{
    if (!entity) return nullptr;
    // Snapshots ask this of every entity: the answer of RTTI's cross-cast is kept per dynamic
    // class, as the interface sits at the same distance from the entity in every object of a
    // class (no class of the program inherits virtually).
    struct TSeen {
        const std::type_info* Type;
        std::ptrdiff_t Offset;
        bool Is;
    };
    thread_local std::vector<TSeen> seen;
    const std::type_info* type = &typeid(*entity);
    for (const TSeen& known : seen)
        if (known.Type == type)
            return known.Is ? reinterpret_cast<TNetworkEntityInterface*>(reinterpret_cast<char*>(entity) + known.Offset)
                            : nullptr;
    auto* networked = dynamic_cast<TNetworkEntityInterface*>(entity);
    seen.push_back({type, networked ? reinterpret_cast<char*>(networked) - reinterpret_cast<char*>(entity) : 0,
                    networked != nullptr});
    return networked;
}

TNetworkGameServices& NetworkGameServices()
{
    static TNetworkGameServices services;
    return services;
}

TParticipantProfileServices& ParticipantProfileServices()
{
    static TParticipantProfileServices services;
    return services;
}
