#pragma once
// The participant colours of the HUD: panels, bars and players' compass pips.
#include <array>
#include <cstdint>

struct TRgb {
    int Red, Green, Blue;
};

constexpr int32_t SURVIVOR_CLIENT_ID = 4;
// By participant id; SURVIVOR_CLIENT_ID serves survivors and armour.
constexpr std::array<TRgb, 5> ClientColours = {
    {{214, 65, 33}, {51, 153, 236}, {132, 223, 64}, {255, 225, 53}, {200, 200, 200}}};

// The participant's colour; an id outside the table (no owner) is white.
TRgb ParticipantColour(int32_t id);
