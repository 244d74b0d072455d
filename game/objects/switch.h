#pragma once
// A lever or pressure plate that raises its Event when a player uses it, stays on for its
// InteractDelay and then resets (or stays used for good when one-use). Switches sharing an
// Event turn on together. The host decides; clients follow through the snapshot and draw.
#include "game/interactive_entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TAnimation;
class TNetworkClient;

class TSwitchSnapshot : public TInteractiveEntitySnapshot {
public:
    int32_t _active = 0;
    int32_t _used = 0;
};

class TSwitch : public TInteractiveEntity {
public:
    static constexpr int32_t CAUSE_INTERACT = 0;
    static constexpr int32_t CAUSE_PRESSURE = 1;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Switch";
    int32_t _oldActive = 0;
    int32_t _active = 0;
    int64_t _activeTimer = 0;
    int32_t _activeInstigator = 0;
    std::shared_ptr<TAnimation> _openAnimation;
    std::shared_ptr<TAnimation> _closeAnimation;
    std::string OriginalDescription;
    int32_t _cause = CAUSE_INTERACT;
    int32_t _requireAllPlayers = 0;
    int32_t _instant = 0;
    int32_t _oneUseOnly = 0;
    int32_t _used = 0;
    int32_t _oldState = 0;

    TSwitch();

    // Cause, all players, instant, one use and the image before the interactive record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    // Host: a used one-use switch may be used again.
    void OnTriggered(const std::shared_ptr<TEntity>& source) override;
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    // An instant switch is used by whoever stands at it, never by a press.
    bool UsedByPress() const override { return _instant == 0 && TInteractiveEntity::UsedByPress(); }
    // Whether the players considered (all, or only the client's) are within InteractRadius:
    // any one of them with any, else every one; false when none is considered.
    virtual bool PlayersWithinRadius(const std::shared_ptr<TNetworkClient>& client, bool any) const;

private:
    // The switch's own test of who stands near enough to use it.
    bool NearEnough() const;
    std::shared_ptr<TPlayer> NearestUser() const;
    bool UsedInstantly(bool near);
};
