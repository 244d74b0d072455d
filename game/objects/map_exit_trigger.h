#pragma once
// Two interactive points that end the current map once every player stands near: the exit
// finishes the map through the end-of-map fade (on to the next map of the rotation), the
// change trigger makes the host travel to a map chosen in the editor. Only the editor draws
// them.
#include "game/interactive_entity.h"

#include <string>

class TMapExitTriggerSnapshot : public TInteractiveEntitySnapshot {};
class TMapChangeTriggerSnapshot : public TInteractiveEntitySnapshot {};

class TMapExitTrigger : public TInteractiveEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Map Exit Trigger";

    TMapExitTrigger();

    void Render() override;
    void Update() override;
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    // Whether there is a player and none is farther than twice the radius from the centre.
    virtual bool AreAllPlayersWithinRadius() const;
};

class TMapChangeTrigger : public TInteractiveEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Map Change Trigger";
    std::string _mapFile;
    std::string _mapName = "... Loading Map ...";
    std::string OriginalInteractDescription = "Travel";

    TMapChangeTrigger();

    // The map file and loading text before the interactive record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    // The host travels; a map file outside the maps is refused with a log line.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    virtual bool AreAllPlayersWithinRadius() const;
};
