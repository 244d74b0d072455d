#pragma once
// A participant's profile as the session carries it: its network form inside the client
// record (rank, equipped items, stat points), its rank and the usergroup check of its items.
// The player profile of the front end takes this on; the front end also says how a new one is
// made and which is the local player's. Without them a record carries no profile.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStream;

class TParticipantProfile {
public:
    virtual ~TParticipantProfile() = default;
    virtual void SaveState(TStream& stream) const = 0;
    // Raises TStreamReadException when the bytes run out; values are held to their ranges.
    virtual void LoadState(TStream& stream) = 0;
    // Empties the items of usergroups the player is not in; false when something was emptied.
    virtual bool ValidateForUsergroup(const std::vector<std::string>& usergroups) = 0;
    virtual int32_t ParticipantRank() const = 0;
    virtual void SetParticipantRank(int32_t rank) = 0;
};

struct TParticipantProfileServices {
    std::function<std::shared_ptr<TParticipantProfile>()> New;
    // The local player's own profile; null when there is none.
    std::function<std::shared_ptr<TParticipantProfile>()> Local;
};

TParticipantProfileServices& ParticipantProfileServices();
