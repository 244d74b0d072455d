#pragma once
// The seeded pseudo-random generator that the whole program shares (a minimal-standard
// multiplicative generator, so a seed replays the same numbers everywhere).
#include <cstdint>

// Seeds with the value's low 31 bits; seeds that would stall the generator (0, -1,
// 2147483647, -2147483648) become 4660.
void SeedRnd(int32_t seed);
int32_t RndSeed();
// An int between the two bounds, both included, given in either order.
int32_t Rand(int32_t a, int32_t b);
// A double in [0, 1).
double RndUnit();
// A float from the smaller bound up to (not reaching) the larger.
float RndFloat(float a, float b);
double Rnd(double a, double b);
