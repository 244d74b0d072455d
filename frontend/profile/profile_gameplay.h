#pragma once
// Hands the gameplay layer what a participant's profile says about its avatar: the rank's
// factors, the starting equipment and the equipped items (GameProfileServices()).
void WireProfileForGameplay();
