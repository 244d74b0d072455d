#pragma once
// The prompt the HUD shows beside the local player. Several objects can have the player in
// reach at once; each offers its prompt every tick and one is shown. The shown prompt belongs
// to an object that the next press would use whenever one would, so a refusal never hides a
// price; among offers alike, the nearest object's shows. The host gives a press to the object
// the same rule picks (TInteractiveEntity), so a press pays the price shown and no other.
#include <memory>
#include <string>

class TEntity;

struct TInteractPrompt {
    std::string Text;
    bool PressWouldUse = false;
    float Distance = 0;  // between the object's and the player's collision-box centres
    std::weak_ptr<TEntity> Owner;
};

// Whether the offer takes the place of the prompt chosen so far this tick; an earlier offer
// keeps its place against an equal one.
bool OutranksPrompt(const TInteractPrompt& offer, const TInteractPrompt& chosen);

// The distance between the centres of two entities' collision boxes, with the halves taken as
// whole pixels: how far an object's reach is measured.
float CollisionCentreDistance(const TEntity& a, const TEntity& b);
