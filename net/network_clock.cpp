// The session's interpolation clock and its kept snapshots.
#include "engine/game_ini_file.h"
#include "net/network.h"
#include "net/world_snapshot.h"
#include "platform/clock.h"

#include <algorithm>

// Fixes the times and the snapshot pair that GetSnapshotDelta works from; both stay as they are
// until the next call, even if snapshots arrive in between.
void TNetwork::CalcTimes()
{
    const TGameINIFile& config = NetworkConfig();
    SyncTime = MilliSecs();
    // With the defaults (50, -150) this runs 100 ms ahead of the clock.
    SimTime = SyncTime - config.Game_TickRate - config.Game_SimTimeOffset;
    // Cleared first, so that with fewer than two snapshots no earlier pair survives and the delta
    // is 0.
    prevSnapshot_ = nullptr;
    nextSnapshot_ = nullptr;
    if (Snapshots.size() >= 2) {
        prevSnapshot_ = Snapshots[Snapshots.size() - 2];
        nextSnapshot_ = Snapshots.back();
    }
}

int64_t TNetwork::GetServerTime() const { return MilliSecs() + ServerClockOffset; }

// Subtracts the low 32 bits unsigned, so a wrap between the two readings does no harm: a server
// time of 0x100000005 and a reading of 0xFFFFFFFB give 10.
int32_t TNetwork::HostTimeSince(int64_t hostReading) const
{
    return static_cast<int32_t>(static_cast<uint32_t>(GetServerTime()) - static_cast<uint32_t>(hostReading));
}

float TNetwork::GetSnapshotDelta() const
{
    if (!prevSnapshot_ || !nextSnapshot_ || prevSnapshot_ == nextSnapshot_) return 0;
    const int64_t span = nextSnapshot_->Time - prevSnapshot_->Time;
    // Two snapshots with the same time would divide by zero.
    if (span == 0) return 0;
    // With snapshots at 1000 and 1050, a SimTime of 1025 gives 0.5; 1100 gives 2, which is clamped
    // to 1, so nothing is extrapolated past the newer one.
    const float delta = static_cast<float>(SimTime - prevSnapshot_->Time) / static_cast<float>(span);
    return std::clamp(delta, 0.0f, 1.0f);
}

std::shared_ptr<TWorldSnapshot> TNetwork::GetLastSnapshot() const
{
    return Snapshots.empty() ? nullptr : Snapshots.back();
}

void TNetwork::AddSnapshot(const std::shared_ptr<TWorldSnapshot>& snapshot)
{
    Snapshots.push_back(snapshot);
    // At least one is kept, so the snapshot just added survives even a configured maximum of 0.
    const auto maxSnaps = static_cast<std::size_t>(std::max(1, NetworkConfig().Game_MaxSnaps));
    while (Snapshots.size() > maxSnaps) {
        // A copy of the pointer, as it must outlive pop_front. A use count of 1 below then means
        // that nobody else, the interpolation pair included, still holds the snapshot, and its
        // states may be reused.
        const auto oldest = Snapshots.front();
        Snapshots.pop_front();
        // The host's states belong to one snapshot each and serve the next; a client's may be
        // carried forward.
        if (IsServer() != 1) oldest->Dispose();
        else if (oldest.use_count() == 1) SpareSnapshotStates.Keep(*oldest);
    }
}

void TNetwork::ForgetSnapshotsAndEvents()
{
    WorldEvents.clear();
    AwaitingCreation.Clear();
    const bool client = IsServer() != 1;
    while (!Snapshots.empty()) {
        const auto oldest = Snapshots.front();
        Snapshots.pop_front();
        if (client) oldest->Dispose();
    }
    SpareSnapshotStates.Clear();
    prevSnapshot_ = nullptr;
    nextSnapshot_ = nullptr;
    // The kept answer holds its state strongly, so it has to be dropped along with the snapshots.
    cacheValid_ = false;
    cachedState_ = nullptr;
}

std::shared_ptr<TNetworkEntitySnapshot> TNetwork::GetEntitySnapshot(const std::shared_ptr<TEntity>& entity,
                                                                    const std::shared_ptr<TWorldSnapshot>& snapshot)
{
    if (!snapshot || !entity) return nullptr;
    const auto state = snapshot->FindState(*entity);
    return state ? state->EntitySnapshot : nullptr;
}

std::shared_ptr<TEntitySnapshotState> TNetwork::GetEntitySnapshotState(const std::shared_ptr<TEntity>& entity,
                                                                       const std::shared_ptr<TWorldSnapshot>& snapshot)
{
    // Remembers the last answer for one entity and snapshot pair. Both are held weakly, so the
    // cache keeps neither alive; a null answer is remembered too.
    if (cacheValid_ && cachedEntity_.lock() == entity && cachedSnapshot_.lock() == snapshot) return cachedState_;
    cachedState_ = snapshot && entity ? snapshot->FindState(*entity) : nullptr;
    cachedEntity_ = entity;
    cachedSnapshot_ = snapshot;
    cacheValid_ = true;
    return cachedState_;
}
