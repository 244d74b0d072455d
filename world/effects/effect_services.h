#pragma once
// What the cosmetic effects need of the program around them; the engine and the collision
// code fill these in at start-up. Until then pools are not trimmed (as in the editor) and
// nothing stops a flying piece.
#include <functional>
#include <optional>
#include <utility>

class TGib;

struct TEffectServices {
    int GameEngineRunning = 0;  // pools are trimmed only while the game engine exists
    float GameQuality = 1.0f;   // "Graphics:Game_Quality": scales every pool's cap
    float Delta = 1.0f;         // the engine's update factor
    // The wall tile (collision mode 0) or solid entity (Collision 0) under the 1 x 1 rectangle
    // at the piece's position on its layer, skipping the piece, players, zombies and gibs,
    // given as the point a bounce reflects from: for a tile its column and row times the
    // map's tile size, for an entity its image centre. None when nothing blocks.
    std::function<std::optional<std::pair<float, float>>(const TGib&)> BlockerAt;
};

TEffectServices& EffectServices();
