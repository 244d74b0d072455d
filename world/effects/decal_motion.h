#pragma once
// One update of a thrown decal's motion, shared by the map's decals and the pooled moving
// decals: it moves and turns, both slow down, and once slow enough it comes to rest beneath
// everything else, stops updating and plays its bounce sound.

// True when the decal came to rest on this step.
template <class Decal>
bool StepDecalMotion(Decal& decal)
{
    decal.X += decal._vectorX * decal._velocity;
    decal.Y += decal._vectorY * decal._velocity;
    decal.Angle += decal._angleVelocity;
    decal._velocity *= decal._velocityFallout;
    decal._angleVelocity *= decal._angleVelocityFallout;
    if (decal._velocity >= 0.1f) return false;
    decal._velocity = decal._angleVelocity = 0;
    decal.DepthBias = -9999999.0f;
    decal.Enabled = 0;
    if (decal._bounceSound) decal.PlaySound(decal._bounceSound, 128, 400);
    return true;
}
