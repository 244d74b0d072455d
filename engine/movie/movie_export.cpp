/*
 * Plays a movie through without a clock, loading frames from 0 to the highest in order, since a
 * delta builds on the picture before it, and saves the picture that stands after each.
 */
#include "engine/movie/movie_export.h"

#include "engine/log.h"
#include "engine/movie/movie.h"
#include "platform/filesystem.h"

#include <cstdio>

int ExportMovieFrames(const std::string& moviePath, const std::string& outputFolder)
{
    TMovie movie;
    if (!movie.Load(moviePath)) return -1;
    if (FileType(outputFolder) != FILETYPE_DIR && !CreateDir(outputFolder, true)) {
        Log("Unable to export movie frames: the folder '" + outputFolder + "' could not be made.", 1);
        return -1;
    }
    int written = 0;
    for (int index = 0; index <= movie._maxFrames; ++index) {
        movie.LoadFrame(index);
        // Frames before the first stored picture write nothing and take no number, so files are
        // numbered by written, not by index.
        if (!movie._currentFramePixmap) continue;
        char name[16];
        std::snprintf(name, sizeof(name), "%06d.png", written + 1);
        const std::string path = outputFolder + "/" + name;
        if (!SavePixmapPNG(*movie._currentFramePixmap, path)) {
            Log("Unable to export movie frames: '" + path + "' could not be written.", 1);
            return -1;
        }
        ++written;
    }
    return written;
}
