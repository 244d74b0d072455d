#pragma once
// Where the zombies stand, so that one finds the zombies close to it without walking all of
// ZombieList: their image centres by square cells. A zombie says when it moved (at the end of
// its update, after a push); the cells are made again before the next question whenever
// ZombieList changed or moves went untold (world/entity_moves.h).
#include <span>

class TZombie;

// The zombies other than self whose image centre may lie within distance of self's, in
// ZombieList order: every one that does, and perhaps some that do not. Valid until the next
// call.
std::span<TZombie* const> ZombiesNear(const TZombie& self, float distance);

// The zombie's cell follows its image centre.
void ZombieMoved(TZombie& zombie);

// Off, every question answers all zombies but self: the plain walk, for comparison.
inline bool ZombieCrowdCellsOn = true;

// Tells of the zombie's move when it ends: for an update, which may move it in many places.
class TReportMoveWhenDone {
public:
    explicit TReportMoveWhenDone(TZombie& zombie) : zombie_(zombie) {}
    ~TReportMoveWhenDone() { ZombieMoved(zombie_); }
    TReportMoveWhenDone(const TReportMoveWhenDone&) = delete;
    TReportMoveWhenDone& operator=(const TReportMoveWhenDone&) = delete;

private:
    TZombie& zombie_;
};
