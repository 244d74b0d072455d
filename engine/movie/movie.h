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

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TMovieFrame : public TObject {
public:
    int Index = 0;
    std::shared_ptr<TPixmap> Pixmap;
};

class TMovie : public TObject {
public:
    static constexpr int FRAMES_PER_SECOND = 24;
    static constexpr float FRAME_INTERVAL = 1000.0f / 24.0f;
    // Grabbed frames waiting to be packed; a grab that would pass this many waits for the
    // packing thread.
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
    // How many grabbed frames wait to be packed.
    std::size_t BufferedFrames();

    // Shared with the packing thread: read it through BufferedFrames.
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
    // Deltas, PNG and zlib take longer than a whole frame on a slow machine: a recording packs
    // its frames on a thread of its own, so the game plays on at its own pace while it records.
    void PackFrames();
    // Returns once every grabbed frame is packed and the packing thread has ended.
    void StopPacking();
    void ShowFramePixmap();
    void ReleaseArchive();

    std::unique_ptr<TMovieArchiveWriter> archive_;
    std::unique_ptr<TMovieFrameEncoder> encoder_;
    std::mutex pixmapsLock_;
    std::condition_variable pixmapsChanged_;
    std::thread packer_;
    bool recordingEnded_ = false;
};
