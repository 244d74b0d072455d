#pragma once
// The eight compass directions every direction field uses: 0 n, 1 ne, 2 nw, 3 s, 4 se,
// 5 sw, 6 e, 7 w. Angles are in degrees, 0 = north, clockwise.
#include <array>
#include <string>

// Suffixes that image and animation names append.
extern const std::array<std::string, 8> DirectionNames;
extern const std::array<int, 8> DirectionAngles;
// The next direction clockwise of each index.
extern const std::array<int, 8> DirectionClockwise;
// The indices in clockwise order starting at north.
extern const std::array<int, 8> DirectionCompassOrder;

// North, south, east or west at random.
int RndDir4();
// The direction whose angle is nearest by plain difference (no wrap at 360: 350 is nw).
int AngleToDir8(float angle);
// The nearest straight direction for a firing angle, in which 0 points south.
int AngleToDir4(float angle);
