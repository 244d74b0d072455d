/*
 * Records the screen into a movie archive and plays such archives back, driven by Update, which
 * turns the time since _startTime into a frame number. While recording, a new number makes
 * SaveFrame queue a grab in _pixmaps, and the packing thread passes it through the encoder into
 * the archive writer; Save waits for that thread before it adds the header. In playback LoadFrame
 * brings _currentFramePixmap up to date and Render draws the image made from it. Record or Play
 * has to set _startTime before the frame numbers mean anything.
 */
#include "engine/movie/movie.h"

#include "engine/bank_codec.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/pixmap_compare.h"
#include "engine/log.h"
#include "engine/sound/sound_settings.h"
#include "engine/timing.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"


namespace {

constexpr const char* HEADER_ENTRY = "header.dat";
constexpr const char* AUDIO_ENTRY = "audio.ogg";

// The entry is four bytes, lowest first: 44, 1, 0, 0 is 300. A missing entry or another size gives
// -1, and Load refuses that as it does any negative number.
int ReadHighestFrame(TPakFile& pak)
{
    const auto header = pak.GetFileBank(HEADER_ENTRY);
    if (!header || header->Size() != 4) return -1;
    const uint8_t* b = header->Buf();
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

// The sound track is read from this archive's own entry, so no other archive's file of the
// same name stands in for it.
Ref<TSound> LoadSoundTrack(TPakFile& pak)
{
    // A server loads no track. _sound then stays null, which Play takes as a silent movie.
    if (!pak.ContainsFile(AUDIO_ENTRY) || SoundSettings().IsServer != 0) return nullptr;
    const auto bytes = pak.GetFileBank(AUDIO_ENTRY);
    if (!bytes) return nullptr;
    std::string error;
    auto sound = std::make_shared<TSound>();
    sound->URL = AUDIO_ENTRY;
    sound->_sound = TAudioSound::FromBytes(bytes->Bytes, AUDIO_ENTRY, 0, error);
    if (!sound->_sound) {
        Log("Unable to load the movie's sound track: " + error, 1);
        return nullptr;
    }
    return sound;
}

}  // namespace

TMovie::TMovie() = default;

TMovie::~TMovie()
{
    // The thread uses the encoder, the queue and the lock, so it must end before the members go;
    // destroying a std::thread that is still joinable would also end the program.
    StopPacking();
    ReleaseArchive();
}

void TMovie::ReleaseArchive()
{
    if (_pak) _pak->Dispose();
    _pak.reset();
}

bool TMovie::Load(const std::string& path)
{
    ReleaseArchive();
    _maxFrames = -1;
    _sound.reset();
    _pak = TPakFile::Create();
    _pak->Compressed = 1;
    _pak->CompressionLevel = TMovieArchiveWriter::COMPRESSION_LEVEL;
    if (!_pak->Load(path)) {
        Log("Unable to load movie '" + path + "'.", 1);
        return false;
    }
    _maxFrames = ReadHighestFrame(*_pak);
    if (_maxFrames < 0) {
        Log("Unable to load movie '" + path + "': it has no valid \"header.dat\".", 1);
        return false;
    }
    _sound = LoadSoundTrack(*_pak);
    return true;
}

void TMovie::Record()
{
    // A recording still under way has its thread joined first, as that thread works on the queue
    // and the encoder cleared below.
    StopPacking();
    _pixmaps.clear();
    // The encoder keeps a reference to the archive writer, so it goes before the writer is
    // replaced.
    encoder_.reset();
    archive_ = std::make_unique<TMovieArchiveWriter>();
    encoder_ = std::make_unique<TMovieFrameEncoder>(*archive_);
    // An earlier StopPacking leaves this true, and a new thread would then return as soon as it
    // found the queue empty. The thread starts after this and after the encoder exists, since it
    // uses both.
    recordingEnded_ = false;
    packer_ = std::thread([this] { PackFrames(); });
    _currentFrameIndex = 0;
    _oldFrameIndex = 0;
    _startTime = MilliSecs();
    _recording = 1;
}

void TMovie::SaveFrame()
{
    // There is an encoder only between Record and the end of Save; outside that a call does
    // nothing.
    if (!encoder_) return;
    auto frame = std::make_shared<TMovieFrame>();
    frame->Index = _currentFrameIndex;
    frame->Pixmap = GrabPixmap(0, 0, GraphicsWidth(), GraphicsHeight());
    if (!frame->Pixmap) return;
    // Locked only after the grab, so the packing thread is not held up while the screen is read.
    std::unique_lock lock(pixmapsLock_);
    // A packer that falls behind holds the game back rather than let frames pile up in memory.
    pixmapsChanged_.wait(lock, [this] { return _pixmaps.size() < MAX_BUFFERED_FRAMES; });
    _pixmaps.push_back(std::move(frame));
    pixmapsChanged_.notify_all();
}

// The body of the packing thread, which runs until StopPacking sets recordingEnded_ and the queue
// is empty.
void TMovie::PackFrames()
{
    std::unique_lock lock(pixmapsLock_);
    while (true) {
        pixmapsChanged_.wait(lock, [this] { return !_pixmaps.empty() || recordingEnded_; });
        // An empty queue here means the recording has ended. Frames still waiting at that moment
        // are packed first, so none is lost.
        if (_pixmaps.empty()) return;
        // The frame stays counted as waiting until it is packed.
        const auto frame = _pixmaps.front();
        // Packing runs unlocked so that SaveFrame can go on adding frames. The front stays the
        // same frame meanwhile, because SaveFrame only appends and Record clears the queue only
        // after joining this thread.
        lock.unlock();
        encoder_->Add(frame->Index, frame->Pixmap);
        lock.lock();
        _pixmaps.pop_front();
        pixmapsChanged_.notify_all();
    }
}

void TMovie::StopPacking()
{
    // Not joinable before the first Record and after an earlier join, so repeated calls are
    // harmless.
    if (!packer_.joinable()) return;
    {
        // Set under the lock, so the change cannot fall between the packing thread's test of its
        // condition and its going to sleep, which would leave join waiting forever.
        std::lock_guard lock(pixmapsLock_);
        recordingEnded_ = true;
    }
    pixmapsChanged_.notify_all();
    packer_.join();
}

std::size_t TMovie::BufferedFrames()
{
    std::lock_guard lock(pixmapsLock_);
    return _pixmaps.size();
}

bool TMovie::Save(const std::string& path)
{
    _recording = 0;
    if (!encoder_) {
        Log("Unable to save movie '" + path + "': nothing was recorded.", 1);
        return false;
    }
    StopPacking();
    // Added only after the thread has ended: the highest frame is final then, and the writer is no
    // longer in use by two threads.
    archive_->Add(HEADER_ENTRY, *IntToBank(encoder_->HighestFrame()));
    const std::string folder = ExtractDir(path);
    if (!folder.empty() && FileType(folder) != FILETYPE_DIR) CreateDir(folder, true);
    const bool saved = archive_->Finish(path);
    // The recording is dropped even when Finish failed, so a second Save reports that nothing was
    // recorded.
    encoder_.reset();
    archive_.reset();
    return saved;
}

// Also the rewind at the end of each loop. The old picture is dropped so that no delta of the new
// pass is applied to the last frame of the previous one.
void TMovie::Play()
{
    _startTime = MilliSecs();
    _playing = 1;
    _currentFramePixmap.reset();
    _currentFrame.reset();
    if (_sound) _soundChannel = PlaySound(_sound);
}

void TMovie::Stop() { _playing = 0; }

// Needs _currentFramePixmap to be set. An image of the same size is refilled; a new one is made
// only when the size changes or there is none yet.
void TMovie::ShowFramePixmap()
{
    if (_currentFrame && _currentFrame->Width() == _currentFramePixmap->Width() &&
        _currentFrame->Height() == _currentFramePixmap->Height())
        _currentFrame->SetFrame(0, _currentFramePixmap);
    else
        _currentFrame = TPlatformImage::FromPixmap(_currentFramePixmap, FILTEREDIMAGE, 0);
}

// Deltas change the picture in place, so frames must be loaded in rising order, starting from a
// PNG. A frame with neither entry is one equal to the frame before, and the picture stays as it
// is.
void TMovie::LoadFrame(int index)
{
    if (!_pak) return;
    const std::string deltaPath = MovieFramePath(index, "delta");
    const std::string pngPath = MovieFramePath(index, "png");
    if (_pak->ContainsFile(deltaPath) && _currentFramePixmap) {
        const auto delta = _pak->GetFileBank(deltaPath);
        BeginTiming("Applying Delta: ");
        const bool applied = delta && ApplyPixmapDelta(*_currentFramePixmap, *delta);
        FinishTiming();
        if (!applied) {
            Log("Movie frame " + std::to_string(index) + " is a damaged delta and was skipped.", 1);
            return;
        }
    } else if (_pak->ContainsFile(pngPath)) {
        const auto bytes = _pak->GetFileBank(pngPath);
        auto pixmap = bytes ? DecodePNG(bytes->Buf(), bytes->Size()) : nullptr;
        if (!pixmap) {
            Log("Movie frame " + std::to_string(index) + " is a damaged image and was skipped.", 1);
            return;
        }
        _currentFramePixmap = std::move(pixmap);
    } else {
        return;
    }
    ShowFramePixmap();
}

void TMovie::Update()
{
    const int64_t now = MilliSecs();
    _oldFrameIndex = _currentFrameIndex;
    // In double: 1000 ms is frame 23 (23.99...), which float division would round to 24.
    _currentFrameIndex = static_cast<int>(static_cast<double>(now - _startTime) / static_cast<double>(FRAME_INTERVAL));
    const bool changed = _currentFrameIndex != _oldFrameIndex;

    if (_recording) {
        if (changed) SaveFrame();
    } else if (_playing && changed) {
        // A PNG needs no earlier frame, so playback can jump straight to it. Otherwise the skipped
        // deltas are applied in turn, up to but not including the current frame: going from 5 to 8
        // loads 5, 6 and 7, and 8 follows with the next change.
        if (_pak && _pak->ContainsFile(MovieFramePath(_currentFrameIndex, "png")))
            LoadFrame(_currentFrameIndex);
        else
            for (int i = _oldFrameIndex; i < _currentFrameIndex; ++i) LoadFrame(i);
        // Past the last frame the movie starts over: with _maxFrames 120, reaching 121 calls Play.
        if (_maxFrames < _currentFrameIndex) Play();
    }

    if (changed) {
        ++_fpsTicks;
        // Counts changes of frame number, not calls, and publishes the count once more than a
        // second has passed.
        if (now - _fpsTimer > 1000) {
            _fps = _fpsTicks;
            _fpsTicks = 0;
            _fpsTimer = now;
        }
    }
}

void TMovie::Render()
{
    if (!_playing || !_currentFrame) return;
    TGraphicsDevice& device = CurrentGraphics();
    // Sets the whole drawing state, as earlier drawing may have left a tint, scale or rotation
    // behind.
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    device.SetScale(1, 1);
    device.SetRotation(0);
    device.DrawImageRect(*_currentFrame, 0, 0, static_cast<float>(GraphicsWidth()),
                         static_cast<float>(GraphicsHeight()), 0);
}
