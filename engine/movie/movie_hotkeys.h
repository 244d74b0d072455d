#pragma once
// What the movie hot keys work on and show.
#include <string>

class TMovie;

inline constexpr const char* MOVIE_FILE = "bin/videos/current.dvmov";
inline constexpr int MOVIE_PLAY_KEY = 122;    // F11
inline constexpr int MOVIE_RECORD_KEY = 123;  // F12

// The status line while recording or playing; "" while idle.
std::string MovieStatusLine(const TMovie& movie);
