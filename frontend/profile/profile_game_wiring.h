#pragma once
// Joins the player profiles to the in-game state: the game asks a participant's profile for its
// rank perks and factors, starting equipment and worn items, counts statistics and earns
// experience in the local profile, shows and announces a new rank, hands the profile the
// loadout-slot switches that scripts set, and gives the achievements every game event; the
// start-up makes the achievements through it.
void WireProfileIntoGame();
