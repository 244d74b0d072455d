#pragma once
// Turns recorded frames, one at a time and in order, into movie archive entries: a PNG for
// the first frame and whenever the frame size changes, else whichever of the PNG and the
// frame delta against the frame before is smaller; a frame equal to the one before is
// stored as nothing. Progress goes to standard output.
#include "engine/movie/movie_archive_writer.h"
#include "platform/graphics/pixmap.h"

#include <memory>
#include <string>

class TMovieFrameEncoder {
public:
    explicit TMovieFrameEncoder(TMovieArchiveWriter& archive) : archive_(archive) {}

    void Add(int index, std::shared_ptr<TPixmap> pixmap);
    int HighestFrame() const { return highest_; }

private:
    void Store(const std::string& path, const TBank& bytes, int index, const char* kind);

    TMovieArchiveWriter& archive_;
    std::shared_ptr<TPixmap> previous_;
    int highest_ = 0;
};

std::string MovieFramePath(int index, const char* extension);
