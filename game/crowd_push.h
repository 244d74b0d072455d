#pragma once
// Keeping a crowd from standing on one spot (zombies among zombies, survivors among
// survivors): each neighbour whose centre is too near pushes away along the line between the
// centres, and the entity steps by the average push when it may stand there.
class TEntity;

class TCrowdPush {
public:
    TCrowdPush(const TEntity& self, float distance);
    // Counts the neighbour when its image centre is nearer than the distance. One on the very
    // same spot gives no direction to go and is left out.
    void Consider(const TEntity& neighbour);
    // Moves the entity by the average push, when there was one and CanMoveTo allows it.
    void Apply(TEntity& self) const;

private:
    float x_ = 0, y_ = 0, distance_;
    float sumX_ = 0, sumY_ = 0;
    int neighbours_ = 0;
};
