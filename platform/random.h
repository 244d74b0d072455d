#pragma once
// The seeded pseudo-random generator that the whole program shares (a minimal-standard
// multiplicative generator, so a seed replays the same numbers everywhere).
#include <cstddef>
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
// Adds the whole part (rounded down) of each of the next count numbers Rnd(a, b) would give,
// for whole bounds, to sums[cells[i]] (wrapping at 16 bits), skipping negative cells; the
// generator is left as count calls leave it. The steps of the generator run side by side and
// no double is needed (a path search draws a number per weighted tile).
void RndAddWhole(int32_t a, int32_t b, const int32_t* cells, std::size_t count, uint16_t* sums);
