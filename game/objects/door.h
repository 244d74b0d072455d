#pragma once
// A door that opens by itself when a player or a zombie comes near, unless it is locked. A
// locked door opens by the interact key (toggleable), by explosives after a fuse, by paying its
// price, or with the keycard of its colour from the shared inventory. The motion runs on every
// machine from the positions it knows; only the lock and the always-open flag travel.
#include "game/interactive_entity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TAnimation;
class TSound;

class TDoorSnapshot : public TInteractiveEntitySnapshot {
public:
    int32_t _locked = 0;
    int32_t _alwaysOpen = 0;
};

class TDoor : public TInteractiveEntity {
public:
    static constexpr int32_t STATE_CLOSED = 0;
    static constexpr int32_t STATE_OPEN = 1;
    static constexpr int32_t STATE_OPENING = 2;
    static constexpr int32_t STATE_CLOSING = 3;
    static constexpr int32_t EXPLOSIVE_FUSE_DELAY = 4000;
    static constexpr int32_t NO_KEYCARD = 4;
    static inline const std::array<std::string, 5> KeycardColours = {"Red", "Blue", "Green", "Yellow", "None"};

    int32_t EditorEnabled = 1;
    std::string EditorName = "Door";
    float _openDistance = 50.0f;
    int32_t _locked = 0;
    int32_t _alwaysOpen = 0;
    int32_t _toggleable = 0;
    int32_t _explodeToOpen = 0;
    std::string _openSoundPath = "pak::Bin\\Audio\\SFX\\Objects\\Doors\\open.wav";
    std::shared_ptr<TSound> _openSound;
    int32_t _keyCodeColour = NO_KEYCARD;
    std::shared_ptr<TAnimation> _openAnimation;
    int32_t _state = STATE_CLOSED;
    int32_t _explosivesSet = 0;
    int64_t _explosivesTimer = 0;

    TDoor();

    // Lock, toggle, always open, explosives, open distance, image, sound and keycard colour
    // before the interactive record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    // Host: the lock flips and the door swings to match.
    void OnTriggered(const std::shared_ptr<TEntity>& source) override;
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    virtual void Explode();
    virtual void SetExplosives();

    // The collision box becomes what the closed leaf draws: the picture's first frame without
    // its transparent part, so a closed door stops players at its drawn edge and not on the open
    // ground the picture holds above it. A frame that draws nothing leaves the whole picture.
    void SizeCollisionToLeaf();
    // Whether a player, else a zombie, is near enough to open it (or it is always open).
    bool SomebodyNear() const;
    // The inventory's keycard of this door's colour that the player carries, or null.
    std::shared_ptr<TEntity> KeycardOf(const TPlayer& player) const;
};
