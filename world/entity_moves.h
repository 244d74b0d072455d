#pragma once
// Entity positions are plain fields that anything may write. A view of where entities stand
// (the zombies' crowd cells, game/zombies/zombie_crowd_cells.h) follows the moves it is told
// of and is made again once this count has moved on: at each pass of the map's update (for
// all that happened between passes: the network, the game rules, a test's own hand) and after
// script code ran (its natives place entities anywhere).
#include <cstdint>

namespace entity_moves_detail {
inline uint64_t untoldMoves = 0;
}

inline uint64_t UntoldEntityMoves() { return entity_moves_detail::untoldMoves; }
inline void NoteUntoldEntityMoves() { ++entity_moves_detail::untoldMoves; }

// Notes untold moves when it ends: for a stretch of code that may move any entity.
class TUntoldMovesScope {
public:
    TUntoldMovesScope() = default;
    ~TUntoldMovesScope() { NoteUntoldEntityMoves(); }
    TUntoldMovesScope(const TUntoldMovesScope&) = delete;
    TUntoldMovesScope& operator=(const TUntoldMovesScope&) = delete;
};
