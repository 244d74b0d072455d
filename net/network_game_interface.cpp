#include "net/network_game_interface.h"

#include "net/participant_profile.h"
#include "world/entity.h"

TNetworkEntityInterface* AsNetworkEntity(TEntity* entity) { return dynamic_cast<TNetworkEntityInterface*>(entity); }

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
