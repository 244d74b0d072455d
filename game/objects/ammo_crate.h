#pragma once
// A crate that refills the ammunition of the user's current weapon for a price, a limited
// number of times. The host refills to the capacity the user's rank allows; every machine
// counts the uses from the interact events, and each client words the prompt for its own
// player. Nothing of it travels in snapshots.
#include "game/interactive_entity.h"

#include <cstdint>
#include <string>

class TAmmoCrate : public TInteractiveEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Ammo Crate";
    int32_t _maxUseCount = 8;  // 0: unlimited
    int32_t _useCount = 0;

    TAmmoCrate();

    // The ammunition the player's current weapon is refilled to, by the player's rank.
    static int32_t Capacity(const TPlayer& player);
    bool UsedUp() const;
    // Which of the four opening animations the latest use plays (1 as it starts to empty).
    int OpenAnimationIndex() const;

    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Update() override;
    // Solid, with the lower half of its picture as its collision box, as every load leaves it;
    // the map generators place crates so, and the editor saves them back unchanged.
    void SetUpBody();

private:
    void UpdatePromptText();
    void UpdateLook();
};

void RegisterAmmoCrateClasses();
