#pragma once
// Movie archives as plain pictures, for the developer tools that turn them into videos.
#include <string>

// Writes the movie's frames to outputFolder as "000001.png", "000002.png", ... one picture
// per frame time (24 a second, a frame the movie stores nothing for repeats the one before),
// so an encoder reading them at 24 frames per second plays the movie at its own speed.
// Returns how many pictures were written; -1 (with a log line) when the movie cannot be
// read or a picture cannot be written.
int ExportMovieFrames(const std::string& moviePath, const std::string& outputFolder);
