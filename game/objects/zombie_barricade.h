#pragma once
// Boarded windows and gaps: solid for players, passable for zombies, which stop in front of
// one and slash it to pieces (world event 1, from the host). Players pay a little to nail
// boards back while it is damaged. Its frames show the damage stages, the first one intact.
#include "game/interactive_entity.h"

#include <cstdint>

class TZombieBarricadeSnapshot : public TInteractiveEntitySnapshot {
public:
    float _health = 0;
};

class TZombieBarricade : public TInteractiveEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_DAMAGE = 1;
    // What every loaded barricade offers, whatever its record held.
    static constexpr int32_t LOADED_INTERACT_RADIUS = 45;
    static constexpr int32_t LOADED_INTERACT_PRICE = 10;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Zombie Barricade";
    float MAX_HEALTH = 100.0f;
    float REBUILD_HEALTH = 10.0f;
    float _health;

    TZombieBarricade();

    // Host: event 1 with the amount.
    virtual void InvokeDamage(float amount);
    // Every machine: health goes down to 0, never below.
    virtual void Damage(float amount);
    // Host: rebuilds by REBUILD_HEALTH up to MAX_HEALTH; then charges as every object does.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    // int MAX_HEALTH, int REBUILD_HEALTH, the image path, then the interactive-entity record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;
    void Update() override;
    // The damage frame for the health: the first at full health, the last when broken (also
    // when MAX_HEALTH is 0 or less).
    int32_t DamageFrame() const;
};

class THumanBarricadeSnapshot : public TInteractiveEntitySnapshot {};

// An obstacle players pay to remove for good; it blocks zombies too.
class THumanBarricade : public TInteractiveEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Human Barricade";

    THumanBarricade();

    // Hidden, disabled and passable on every machine; a puff on clients.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    // Byte Enabled, byte Visible, the image path, then the interactive-entity record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
};

// Outside the editor a barricade is solid with that collision type; a square image gets a
// collision box covering its bottom 16 pixels.
void MakeBarricadeSolid(TEntity& barricade, int32_t collision);
