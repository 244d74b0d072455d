#pragma once
// A text note for map authors. It exists only while the map editor runs: made anywhere else
// it is disposed at once, so a game never updates, draws or saves one.
#include "world/entity.h"

#include <cstdint>
#include <string>

class TNote : public TEntity {
public:
    TNote();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    // The text word-wrapped to the bounding box inside a black frame.
    void Render() override;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Note";
    std::string _text = "Insert Text Here";
};
