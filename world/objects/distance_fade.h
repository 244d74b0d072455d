#pragma once
// Fading by the distance from the centre of the view, shared by decals and sound sources.

// 1 nearer than nearest, falling linearly to 0 at farthest. When the two are equal (or
// farthest is the nearer one) the fade is a hard edge: 1 nearer than nearest, else 0.
float DistanceFade(float distance, float nearest, float farthest);
// The distance from the point to the centre of the view (the camera's render origin plus
// half the virtual screen, integer halves).
float DistanceFromViewCentre(float x, float y);
