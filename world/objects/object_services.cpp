/*
 * Holds the one services table, created on first use, and answers questions about the local
 * participant through its callback, treating an unset callback as no participant.
 */
#include "world/objects/object_services.h"

TObjectServices& ObjectServices()
{
    static TObjectServices services;
    return services;
}

std::optional<TLocalParticipant> LocalParticipant()
{
    const auto& find = ObjectServices().LocalParticipant;
    return find ? find() : std::nullopt;
}

bool LocalAvatarExists()
{
    const auto local = LocalParticipant();
    return local && local->Avatar != nullptr;
}
