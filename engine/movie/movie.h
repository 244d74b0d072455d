#pragma once
// The screen movie recorder and player. A recording grabs the screen 24 times a second and
// is stored as a pak archive of PNG frames and frame deltas ("header.dat" holds the highest
// frame number, "audio.ogg" an optional sound track); playback shows it over the whole
// screen, looping.
#include "engine/movie/movie_archive_writer.h"
#include "engine/movie/movie_frame_encoder.h"
#include "engine/pak_file.h"
#include "engine/sound/sound.h"
#include "platform/graphics/pixmap.h"
#include "platform/graphics/platform_image.h"
#include "platform/object.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class TMovieFrame : public TObject {
public:
    int Index = 0;
    std::shared_ptr<TPixmap> Pixmap;
};

class TMovie : public TObject {
public:
    static constexpr int FRAMES_PER_SECOND = 24;
    static constexpr float FRAME_INTERVAL = 1000.0f / 24.0f;
    // Grabbed frames waiting to be packed; beyond this many the oldest is packed at once.
    static constexpr std::size_t MAX_BUFFERED_FRAMES = 48;

    TMovie();
    ~TMovie() override;

    // False (with a log line) when path is no movie archive; the movie is then empty.
    bool Load(const std::string& path);
    // Ends the recording and writes every frame recorded since Record to path.
    bool Save(const std::string& path);
    void Play();
    void Stop();
    // Starts a new recording in a fresh archive; frame numbers count from here.
    void Record();
    void SaveFrame();
    void LoadFrame(int index);
    void Update();
    void Render();

    std::deque<std::shared_ptr<TMovieFrame>> _pixmaps;
    std::shared_ptr<TPakFile> _pak;
    int64_t _startTime = 0;
    std::shared_ptr<TPixmap> _currentFramePixmap;
    std::shared_ptr<TPlatformImage> _currentFrame;
    int _currentFrameIndex = 0;
    int _oldFrameIndex = 0;
    int _recording = 0;
    int _playing = 0;
    int _maxFrames = 0;
    int _fpsTicks = 0;
    int64_t _fpsTimer = 0;
    int _fps = 0;
    Ref<TSound> _sound;
    Ref<TAudioChannel> _soundChannel;

private:
    void PackOldestFrame();
    void ShowFramePixmap();
    void ReleaseArchive();

    std::unique_ptr<TMovieArchiveWriter> archive_;
    std::unique_ptr<TMovieFrameEncoder> encoder_;
};
