#include "net/network_game_interface.h"

#include "net/participant_profile.h"
#include "platform/class_test.h"
#include "world/entity.h"

// Snapshots ask this of every entity, so the cross-cast's answer is kept per class.
TNetworkEntityInterface* AsNetworkEntity(TEntity* entity) { return InterfaceCast<TNetworkEntityInterface>(entity); }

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
