#pragma once
// The plain parts of the editor's file commands: backup names, the play-test command line and
// the blocks a map picture is rendered in.
#include <string>
#include <vector>

// path + "." + n + ".bak" with the smallest n from 0 whose file does not exist yet.
std::string NextBackupPath(const std::string& path);

// The play-test command: {executable, "-map", "pak::" + the map's path inside the program
// folder}, or with the map file's full path when it lies outside that folder; empty when a
// path cannot be resolved. Both paths are resolved (links, "..") before they are compared;
// the inside path is written with "\".
std::vector<std::string> PlayMapArguments(const std::string& executable, const std::string& programFolder,
                                          const std::string& mapPath);

// One canvas-sized block of a rendered map: where it goes and how much of the canvas is kept.
struct TRenderBlock {
    int X = 0, Y = 0;
    int Width = 0, Height = 0;
};
// ceil(W / cw) columns (outer) by ceil(H / ch) rows (inner); the last ones cut to the map.
std::vector<TRenderBlock> MapRenderBlocks(int mapWidth, int mapHeight, int canvasWidth, int canvasHeight);
// The largest picture (width x height x 4 bytes) a map render may allocate.
constexpr long long MAX_RENDER_BYTES = 1LL << 30;
