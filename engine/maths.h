#pragma once
// Interpolation and the spread figure of a set of values. Angles are in degrees.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Sine and cosine of an angle in degrees.
inline float Sin(float degrees) { return std::sin(degrees * std::numbers::pi_v<float> / 180.0f); }
inline float Cos(float degrees) { return std::cos(degrees * std::numbers::pi_v<float> / 180.0f); }

// Truncates toward zero, saturating where the value does not fit (and 0 for NaN): for values
// that come from peers or files, such as positions.
int32_t TruncateToInt(float value);

float Interpolate(float a, float b, float t);
// Blends the unit vectors of the two directions and gives the blend's angle, -180 to 180,
// so it turns the shorter way: InterpolateAngle(350, 10, 0.5) is 0, not 180.
float InterpolateAngle(float a, float b, float t);

// The network code's figure for the spread of ping times: the values summed as truncated
// integers, s = sqrt(sum), result (s - s / n) / n - 1 with n values; 0 for no values.
float StdDiv(const std::vector<float>& values);
