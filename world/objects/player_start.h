#pragma once
// Where a player spawns: the start of one player index, facing a direction, optionally the
// start the camera looks at when the map begins. Shown only in the map editor, where its frame
// is the player's number.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TPlayerStart : public TEntity {
public:
    TPlayerStart();

    void Save(TStream& stream) const override;
    // The record fixes the boxes; the local participant's own map start takes the camera.
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override {}
    // Editor hook after the index changed: the frame shows the player's number.
    void OnSet_PlayerID();

    int32_t EditorEnabled = 1;
    std::string EditorName = "Player Start";
    int32_t _playerID = 0;
    int32_t _direction = 3;
    int32_t _mapStart = 0;
};
