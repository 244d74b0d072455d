// How a client applies and interpolates the snapshot records of a networked entity: each
// record field goes to the entity field of the same name, by the entity field's kind.
#include "engine/core/game_engine.h"
#include "game/network_entity.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_entity_snapshot.h"
#include "net/world_snapshot.h"
#include "platform/reflection.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Moves snapshot values into entity fields, either whole or blended between two records.
// StateFieldPairs matches the fields of a record class with those of an entity class and keeps the
// result for later calls. LoadFromSnapshot copies one record; InterpolateState fetches the two
// current snapshots and hands their records to InterpolateFields, which chooses a rule by field
// kind and uses InterpolatePosition for smooth x and y. Kinds refused here never enter a pair, so
// the final else branches of both methods can take what is left as a string.
bool IsStateKind(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Byte:
    case TFieldKind::Short:
    case TFieldKind::Int:
    case TFieldKind::Long:
    case TFieldKind::Float:
    case TFieldKind::Double:
    case TFieldKind::String: return true;
    default: return false;
    }
}

// RemoteOnly and Interpolate come from the record field's metadata, Axis from the entity field's
// kind and the shared name.
struct TStateFieldPair {
    const TField* Record;
    const TField* Entity;
    bool RemoteOnly;
    bool Interpolate;
    int Axis;  // 0 for a float named "x", 1 for "y", -1 otherwise
};

// Record fields and their entity namesakes (the nearest declaration), found once per pair of
// classes.
const std::vector<TStateFieldPair>& StateFieldPairs(const TTypeId* recordType, const TTypeId* entityType)
{
    // Callers hold a reference to the stored vector; std::map leaves its elements in place when
    // others are added, so that reference stays valid.
    static std::map<std::pair<const TTypeId*, const TTypeId*>, std::vector<TStateFieldPair>> cache;
    const auto key = std::make_pair(recordType, entityType);
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    const std::vector<const TField*> entityFields = entityType->Fields();
    std::vector<TStateFieldPair> pairs;
    for (const TField* field : recordType->Fields()) {
        if (!IsStateKind(field->Kind)) continue;
        // A subclass can redeclare a base field, as TAmmoCrate does with EditorName, so one name
        // may occur twice; searching from the back takes the last.
        auto namesake = std::find_if(entityFields.rbegin(), entityFields.rend(),
                                     [&](const TField* candidate) { return candidate->Name == field->Name; });
        // A record field without a usable namesake is skipped silently, so renaming an entity
        // field stops its updates without an error.
        if (namesake == entityFields.rend() || !IsStateKind((*namesake)->Kind)) continue;
        const std::string lower = ToLower(field->Name);
        // Only a float whose whole name is x or y, in either case, counts as an axis; "_oldX"
        // gives -1.
        const int axis = (*namesake)->Kind != TFieldKind::Float ? -1 : lower == "x" ? 0 : lower == "y" ? 1 : -1;
        pairs.push_back({field, *namesake, field->HasMeta("RemoteOnly"), !field->HasMeta("DoNotInterpolate"), axis});
    }
    return cache.emplace(key, std::move(pairs)).first->second;
}

// Long is left out because it needs its own 64-bit getter and setter.
bool IsIntegerKind(TFieldKind kind)
{
    return kind == TFieldKind::Byte || kind == TFieldKind::Short || kind == TFieldKind::Int;
}

// The owning client keeps its own values of the RemoteOnly fields (its avatar's position).
bool KeptByOwner(const TStateFieldPair& pair, int32_t ownerID)
{
    const auto& local = CurrentNetwork().LocalClient;
    return pair.RemoteOnly && local && local->_id == ownerID;
}

}  // namespace

void TNetworkEntity::LoadFromSnapshot(const TNetworkEntitySnapshot& snapshot)
{
    if (!_snapshotStateType) return;
    for (const TStateFieldPair& pair : StateFieldPairs(TypeIdOf(snapshot), TypeIdOf(*this))) {
        if (KeptByOwner(pair, _clientID)) continue;
        const TFieldKind kind = pair.Entity->Kind;
        if (IsIntegerKind(kind)) pair.Entity->SetInt(*this, pair.Record->GetInt(snapshot));
        else if (kind == TFieldKind::Long) pair.Entity->SetLong(*this, pair.Record->GetLong(snapshot));
        else if (kind == TFieldKind::Float) pair.Entity->SetFloat(*this, pair.Record->GetFloat(snapshot));
        else if (kind == TFieldKind::Double) pair.Entity->SetDouble(*this, pair.Record->GetDouble(snapshot));
        else pair.Entity->SetString(*this, pair.Record->GetString(snapshot));
    }
}

void TNetworkEntity::InterpolateState()
{
    TNetwork& network = CurrentNetwork();
    const auto prev = network.GetPrevSnapshot();
    const auto next = network.GetNextSnapshot();
    // Without both snapshots, or without a state for this entity in each, the entity keeps its
    // present values.
    if (!prev || !next) return;
    const auto self = std::static_pointer_cast<TEntity>(shared_from_this());
    const auto prevState = network.GetEntitySnapshotState(self, prev);
    const auto nextState = network.GetEntitySnapshotState(self, next);
    if (!prevState || !nextState) return;
    const float delta = network.GetSnapshotDelta();
    bool first = false;
    // Runs once for each new previous snapshot. It notes where the entity stands at that moment,
    // the position a non-interpolated axis holds until the halfway point. Keeping the shared
    // pointer also keeps that snapshot alive, so a new one cannot appear at the same address and
    // pass for the old.
    if (prev != _lastPrevState) {
        _oldX = X;
        _oldY = Y;
        first = _lastPrevState == nullptr;
    }
    _lastPrevState = prev;
    if (!prevState->EntitySnapshot || !nextState->EntitySnapshot || !_snapshotStateType) return;
    InterpolateFields(*prevState->EntitySnapshot, *nextState->EntitySnapshot, delta, first);
}

void TNetworkEntity::InterpolateFields(const TNetworkEntitySnapshot& prev, const TNetworkEntitySnapshot& next,
                                       float delta, bool first)
{
    // Values that cannot or must not be blended switch from prev to next at the halfway point.
    const bool late = delta >= 0.5f;
    for (const TStateFieldPair& pair : StateFieldPairs(TypeIdOf(prev), TypeIdOf(*this))) {
        if (KeptByOwner(pair, _clientID)) continue;
        const TField& field = *pair.Entity;
        const TField& record = *pair.Record;
        const TFieldKind kind = field.Kind;
        if (IsIntegerKind(kind)) {
            const int32_t p = record.GetInt(prev), n = record.GetInt(next);
            // Truncation is towards zero: 10 to 13 at delta 0.5 gives 11.5 and stores 11, while
            // -10 to -13 stores -11.
            if (pair.Interpolate)
                field.SetInt(*this, static_cast<int32_t>(std::trunc(static_cast<float>(p) +
                                                                    delta * (static_cast<float>(n) - static_cast<float>(p)))));
            else
                field.SetInt(*this, late ? n : p);
        } else if (kind == TFieldKind::Float) {
            const float p = record.GetFloat(prev), n = record.GetFloat(next);
            // Floats other than x and y are blended here without consulting pair.Interpolate.
            if (pair.Axis < 0) {
                field.SetFloat(*this, p + delta * (n - p));
            } else if (pair.Interpolate) {
                // Passes the entity's present value as well, since the position advances by steps
                // from where it is now instead of being computed from delta.
                field.SetFloat(*this, InterpolatePosition(field.GetFloat(*this), p, n, delta));
            } else {
                // A reference, so that a start value set on the first pass lasts for the later
                // frames of the same snapshot pair. With p 100 and n 110 on the first pass, old
                // becomes 100: delta 0.3 shows 100 and delta 0.6 shows 110. If the two are more
                // than 32 apart, old stays at the position the entity had.
                float& old = pair.Axis == 0 ? _oldX : _oldY;
                if (std::fabs(n - p) <= 32.0f && first) old = p;
                field.SetFloat(*this, late ? n : old);
            }
        } else if (kind == TFieldKind::Double || kind == TFieldKind::Long) {
            // Both kinds are worked out as double, and a Long is truncated on the way back: 5 to 8
            // at delta 0.5 gives 6.5, stored as 6 in a Long and 6.5 in a Double.
            const bool isLong = kind == TFieldKind::Long;
            const double p = isLong ? static_cast<double>(record.GetLong(prev)) : record.GetDouble(prev);
            const double n = isLong ? static_cast<double>(record.GetLong(next)) : record.GetDouble(next);
            double value = late ? n : p;
            if (pair.Interpolate)
                value = static_cast<float>(p) + delta * (static_cast<float>(n) - static_cast<float>(p));
            if (isLong)
                field.SetLong(*this, static_cast<int64_t>(value));
            else
                field.SetDouble(*this, value);
        } else {
            field.SetString(*this, late ? record.GetString(next) : record.GetString(prev));
        }
    }
}

// Moves by an equal share of the snapshot distance per frame and leaves delta unused. With frame
// times of 10 to 20 the average is 15; a Game_TickRate of 45 then means 3 frames per snapshot, so
// going from 100 to 130 takes steps of 10.
float TNetworkEntity::InterpolatePosition(float current, float previous, float next, float delta) const
{
    float frameMin = 0, frameMax = 0;
    if (GameEngine) {
        frameMin = GameEngine->_loop.FrameTime.Min;
        frameMax = GameEngine->_loop.FrameTime.Max;
    }
    const float averageFrameTime = frameMin + (frameMax - frameMin) / 2.0f;
    // An average of zero makes this infinite or not a number; the negated tests below catch both
    // and return next.
    const float framesPerSnapshot = static_cast<float>(NetworkConfig().Game_TickRate) / averageFrameTime;
    // Without frame statistics (or with a zero tick rate) there is no rate to move at.
    if (!(averageFrameTime > 0) || !(framesPerSnapshot > 0)) return next;
    const float result = current + (next - previous) / framesPerSnapshot;
    // Stops the step at next in the direction of travel: rising to 130 from a current 125 with a
    // step of 10 gives 130, not 135.
    return next >= previous ? std::min(result, next) : std::max(result, next);
}
