#pragma once
// A client's copy of an avatar is made from the host's record, and a solid entity loads from a
// record as a path blocker (the host's own, made in code, is none). A path search from the
// avatar's own place then counts its own body as an obstacle: in a corner of walls, with its
// box across the corner cell's inner edges, every step out of the start is blocked and the
// search finds nothing. While this lives, the avatar's own searches leave its body out; it
// blocks the searches of others again afterwards.
#include "world/entity.h"

#include <cstdint>

class TOwnBodyLeftOut {
public:
    explicit TOwnBodyLeftOut(TEntity& avatar) : avatar_(avatar), pathBlocker_(avatar.PathBlocker)
    {
        avatar_.PathBlocker = 0;
    }
    ~TOwnBodyLeftOut() { avatar_.PathBlocker = pathBlocker_; }
    TOwnBodyLeftOut(const TOwnBodyLeftOut&) = delete;
    TOwnBodyLeftOut& operator=(const TOwnBodyLeftOut&) = delete;

private:
    TEntity& avatar_;
    int32_t pathBlocker_;
};
