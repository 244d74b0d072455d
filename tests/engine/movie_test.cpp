/*
 * Records pictures from a device screen into movie archives and plays them back, under a clock
 * that moves only when a test sets it. A recording goes through StartRecording, then RecordFrame
 * for each frame time, then Save; a second TMovie loads the file and is driven by Update or
 * LoadFrame. The order matters, because RecordFrame counts its times from the start that
 * StartRecording noted. Other tests build archives by hand with TMovieArchiveWriter, to see what
 * loading and playback do with damaged deltas or a lacking header.
 */
#include "engine/graphics/graphics_test_support.h"
#include "engine/graphics/pixmap_compare.h"
#include "engine/movie/movie.h"
#include "engine/movie/movie_export.h"
#include "engine/movie/movie_hotkeys.h"
#include "engine/bank_codec.h"
#include "log_capture.h"
#include "platform/filesystem.h"
#include "support/deadlines.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Opaque noise: every frame made from another seed differs in nearly every pixel.
std::shared_ptr<TPixmap> Noise(int width, int height, uint32_t seed)
{
    // The same seed gives the same picture, so a test can make the expected frame again instead of
    // keeping it. The unsigned arithmetic wraps by design, and the shift drops the low eight bits
    // so that the alpha byte stays 0xFF.
    auto pixmap = TPixmap::Create(width, height);
    uint32_t state = seed * 2654435761u + 1;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        pixmap->Words()[i] = 0xFF000000u | (state >> 8);
    }
    return pixmap;
}

// A smooth picture, which PNG packs far better than a delta does.
std::shared_ptr<TPixmap> Gradient(int width, int height)
{
    // At 64 by 48 no colour runs over into the next one: x * 4 ends at 252, y * 5 at 235 and x + y
    // at 110.
    auto pixmap = TPixmap::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixmap->WritePixel(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | uint32_t(x + y));
    return pixmap;
}

// Changes two pixels of a copy and leaves the source as it was, so both can serve as frames. The
// source must be at least 4 pixels wide and 3 high.
std::shared_ptr<TPixmap> WithChangedPixels(const TPixmap& source)
{
    auto changed = source.Copy();
    changed->WritePixel(0, 0, 0xFF102030);
    changed->WritePixel(3, 2, 0xFF405060);
    return changed;
}

// A clock time that falls inside frame n.
int64_t FrameTime(int n) { return int64_t{n} * 1000 / 24 + 1; }

class MovieTest : public GraphicsTest {
protected:
    MovieTest()
    {
        // The clock reads the member itself, so setting now_ is enough to move time for every
        // movie in the test.
        SetClockSource([this] { return now_; });
        Window(64, 48, 64, 48);
    }

    void StartRecording(TMovie& movie)
    {
        // Frame times count from here, which lets a later recording start at 50000 and still begin
        // with frame 1.
        recordingStart_ = now_;
        movie.Record();
    }

    void RecordFrame(TMovie& movie, int n, std::shared_ptr<TPixmap> screen)
    {
        // The screen and the clock must both be set before Update, which is the call that takes
        // the picture. Frame 1 of a recording started at 0 is taken at 1000 / 24 + 1 = 42 ms.
        device->Screen = std::move(screen);
        now_ = recordingStart_ + FrameTime(n);
        movie.Update();
    }

    std::shared_ptr<TPakFile> OpenArchive(const std::string& path)
    {
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // noted and the pak is returned all the same.
        auto pak = TPakFile::Create();
        EXPECT_EQ(pak->Load(path), 1);
        return pak;
    }

    // Whether the packing thread packs every waiting frame before the deadline (read off the
    // steady clock: the test's clock stands still).
    static bool PackedInTime(TMovie& movie)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(REACTION_DEADLINE_MS);
        // The deadline is looked at only while frames wait, so an empty buffer counts as packed
        // however late it is seen.
        while (movie.BufferedFrames() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    TTempDir dir_;
    int64_t now_ = 0;
    int64_t recordingStart_ = 0;
};

TEST_F(MovieTest, RecordingSavesAndPlaysBack)
{
    const auto a = Noise(64, 48, 1);
    // Two changed pixels out of 3072 make a delta far smaller than a new picture, which is what
    // frames 3 and 7 rely on.
    const auto a2 = WithChangedPixels(*a);
    const auto b = Gradient(64, 48);
    const auto c = Noise(64, 48, 3);
    const auto c2 = WithChangedPixels(*c);
    // What a grab of the shrunk frames gives.
    const auto c8 = c->Resized(32, 24);
    // The pixels are changed before shrinking, in the order a real grab would see them; changing
    // the shrunk picture would give other colours.
    const auto c8b = c2->Resized(32, 24);

    TMovie recorder;
    StartRecording(recorder);
    // Frames 2, 4 and 8 repeat the picture before them, 3 and 7 differ from it in two pixels, and
    // 1, 5 and 6 need a whole picture.
    RecordFrame(recorder, 1, a);
    RecordFrame(recorder, 2, a);
    RecordFrame(recorder, 3, a2);
    RecordFrame(recorder, 4, a2);
    RecordFrame(recorder, 5, b);
    EmulateResolution(32, 24, 0);  // the frames shrink: the next one cannot be a delta
    RecordFrame(recorder, 6, c);
    RecordFrame(recorder, 7, c2);
    RecordFrame(recorder, 8, c2);
    ASSERT_TRUE(recorder.Save(MOVIE_FILE));
    EXPECT_EQ(recorder._recording, 0);

    {
        const auto pak = OpenArchive(MOVIE_FILE);
        for (const char* stored : {"frames\\1.png", "frames\\3.delta", "frames\\5.png", "frames\\6.png",
                                   "frames\\7.delta", "header.dat"})
            EXPECT_TRUE(pak->ContainsFile(stored)) << stored;
        // Eight frames give five pictures and the header, which shows that the repeated frames 2,
        // 4 and 8 left no entry.
        EXPECT_EQ(pak->FileCount(), 6);
        pak->Dispose();
    }

    TMovie player;
    ASSERT_TRUE(player.Load(MOVIE_FILE));
    // The last stored picture belongs to frame 7, so the length of 8 has to come from the header
    // and not from the entries.
    EXPECT_EQ(player._maxFrames, 8);
    now_ = 10000;
    player.Play();
    // A frame without a picture of its own shows what came before; a delta lands one frame
    // after its time.
    const std::pair<int, const TPixmap*> shown[] = {{1, a.get()},  {2, a.get()},   {3, a.get()},
                                                    {4, a2.get()}, {5, b.get()},   {6, c8.get()},
                                                    {7, c8.get()}, {8, c8b.get()}};
    for (const auto& [n, expected] : shown) {
        // The frames are visited in order, since a delta builds on the picture already shown.
        // Frame 3 therefore still shows a, and a2 appears at frame 4.
        now_ = 10000 + FrameTime(n);
        player.Update();
        ASSERT_TRUE(player._currentFramePixmap) << n;
        EXPECT_EQ(PixmapsEqual(*player._currentFramePixmap, *expected), 1) << "frame " << n;
    }
    // Frame 9 lies past the eight recorded ones, so this Update has to set the start time to the
    // present clock.
    now_ = 10000 + FrameTime(9);
    player.Update();
    EXPECT_EQ(player._startTime, now_) << "playback starts over after the last frame";
}

TEST_F(MovieTest, EachRecordingStartsAFreshArchive)
{
    TMovie movie;
    StartRecording(movie);
    for (int n = 1; n <= 5; ++n) RecordFrame(movie, n, Noise(64, 48, n));
    ASSERT_TRUE(movie.Save("first.dvmov"));

    now_ = 50000;
    StartRecording(movie);
    // This recording is shorter than the first, so anything left over from frames 3 to 5 would
    // show up as extra entries.
    RecordFrame(movie, 1, Noise(64, 48, 10));
    RecordFrame(movie, 2, Noise(64, 48, 11));
    ASSERT_TRUE(movie.Save("second.dvmov"));

    const auto pak = OpenArchive("second.dvmov");
    // Two pictures and the header.
    EXPECT_EQ(pak->FileCount(), 3);
    EXPECT_TRUE(pak->ContainsFile("frames\\1.png"));
    EXPECT_FALSE(pak->ContainsFile("frames\\5.png"));
    const auto header = pak->GetFileBank("header.dat");
    ASSERT_TRUE(header);
    // The header is the frame count as four bytes, lowest first.
    EXPECT_EQ(header->Bytes, (std::vector<uint8_t>{2, 0, 0, 0}));
    pak->Dispose();
}

// Each recording ends its packing thread; the next one on the same recorder starts it again.
// The first frame is packed before the others come, so a packer that ended with the last
// recording, or ends once nothing waits, loses the rest of the frames.
TEST_F(MovieTest, ARecordingAfterAnotherOnTheSameRecorderIsRecordedWhole)
{
    Window(16, 12, 16, 12);
    TMovie movie;
    // The seeds run from 1 to 5 and then from 101 to 105, so a frame left from the first recording
    // cannot pass for one of the second.
    for (const uint32_t take : {0u, 100u}) {
        SCOPED_TRACE(take == 0 ? "first recording" : "second recording");
        StartRecording(movie);
        RecordFrame(movie, 1, Noise(16, 12, take + 1));
        ASSERT_TRUE(PackedInTime(movie));
        for (int n = 2; n <= 5; ++n) RecordFrame(movie, n, Noise(16, 12, take + n));
        ASSERT_TRUE(movie.Save(MOVIE_FILE));

        TMovie player;
        ASSERT_TRUE(player.Load(MOVIE_FILE));
        EXPECT_EQ(player._maxFrames, 5);
        for (int n = 1; n <= 5; ++n) {
            player.LoadFrame(n);
            ASSERT_TRUE(player._currentFramePixmap) << "frame " << n;
            EXPECT_EQ(PixmapsEqual(*player._currentFramePixmap, *Noise(16, 12, take + n)), 1) << "frame " << n;
        }
    }
}

TEST_F(MovieTest, LongRecordingKeepsFewFramesInMemory)
{
    Window(16, 12, 16, 12);
    TMovie movie;
    StartRecording(movie);
    for (int n = 1; n <= 150; ++n) {
        RecordFrame(movie, n, Noise(16, 12, n));
        // Checked after every frame, because a look at the end alone would miss a buffer that grew
        // and was emptied later.
        ASSERT_LE(movie.BufferedFrames(), TMovie::MAX_BUFFERED_FRAMES);
    }
    ASSERT_TRUE(movie.Save(MOVIE_FILE));
    // Save must not return while frames still wait to be packed.
    EXPECT_EQ(movie.BufferedFrames(), 0u);

    TMovie player;
    ASSERT_TRUE(player.Load(MOVIE_FILE));
    EXPECT_EQ(player._maxFrames, 150);
    // Every frame is loaded in turn, as a delta needs the picture of the frame before it.
    for (int n = 1; n <= 150; ++n) player.LoadFrame(n);
    ASSERT_TRUE(player._currentFramePixmap);
    EXPECT_EQ(PixmapsEqual(*player._currentFramePixmap, *Noise(16, 12, 150)), 1);
}

TEST_F(MovieTest, DamagedDeltasAreSkippedOnPlayback)
{
    const auto first = Noise(8, 8, 1);
    const auto valid = CalculatePixmapDelta(*first, *Noise(8, 8, 2));
    ASSERT_TRUE(valid);
    TBank truncated(std::vector<uint8_t>(valid->Bytes.begin(), valid->Bytes.begin() + valid->Size() / 2));
    struct Case {
        const char* name;
        TBank delta;
    };
    // Each delta fails in its own way. The last one unpacks cleanly but to 8 * 8 * 3 + 3 = 195
    // bytes, three more than the 192 of an 8 by 8 frame.
    const Case cases[] = {
        {"made for another frame size", *CalculatePixmapDelta(*Noise(4, 4, 1), *Noise(4, 4, 2))},
        {"not compressed at all", TBank(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})},
        {"cut short", truncated},
        {"inflating to more than a frame", *CompressBank(TBank(8 * 8 * 3 + 3), 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TMovieArchiveWriter archive;
            archive.Add("header.dat", *IntToBank(3));
            archive.Add("frames\\1.png", TBank(EncodePNG(*first)));
            archive.Add("frames\\2.delta", c.delta);
            ASSERT_TRUE(archive.Finish("damaged.dvmov"));
        }
        TLogCapture log;
        TMovie player;
        ASSERT_TRUE(player.Load("damaged.dvmov"));
        player.LoadFrame(1);
        player.LoadFrame(2);
        ASSERT_TRUE(player._currentFramePixmap);
        // The first picture must be wholly unchanged, so a delta may not be applied in part before
        // its damage is noticed.
        EXPECT_EQ(PixmapsEqual(*player._currentFramePixmap, *first), 1);
        EXPECT_TRUE(log.Contains("[ERROR]Movie frame 2 is a damaged delta and was skipped."));
    }
}

TEST_F(MovieTest, DeltaBeforeAnyPictureIsSkipped)
{
    {
        TMovieArchiveWriter archive;
        archive.Add("header.dat", *IntToBank(1));
        archive.Add("frames\\1.delta", *CalculatePixmapDelta(*Noise(8, 8, 1), *Noise(8, 8, 2)));
        ASSERT_TRUE(archive.Finish("headless.dvmov"));
    }
    TMovie player;
    ASSERT_TRUE(player.Load("headless.dvmov"));
    // There is no earlier picture for the delta to change, so nothing may be shown.
    player.LoadFrame(1);
    EXPECT_FALSE(player._currentFramePixmap);
    EXPECT_FALSE(player._currentFrame);
}

TEST_F(MovieTest, ArchivesThatAreNoMovieLoadEmpty)
{
    {
        TMovieArchiveWriter archive;
        // The picture itself is good, so only the lack of header.dat can make Load refuse this
        // archive.
        archive.Add("frames\\1.png", TBank(EncodePNG(*Noise(8, 8, 1))));
        ASSERT_TRUE(archive.Finish("no_header.dvmov"));
    }
    SaveBytes("not_a_pak.dvmov", "hello", 5);
    for (const char* path : {"no_header.dvmov", "not_a_pak.dvmov", "missing.dvmov"}) {
        TMovie player;
        EXPECT_FALSE(player.Load(path)) << path;
        // A refused movie has -1 frames, which keeps it apart from a count read from a header.
        EXPECT_EQ(player._maxFrames, -1) << path;
    }
}

TEST_F(MovieTest, FrameNumbersAndStatusLine)
{
    TMovie movie;
    now_ = 5000;
    movie.Play();
    now_ = 6000;
    movie.Update();
    // One full second at 24 frames a second still counts as frame 23. FrameTime adds a millisecond
    // to keep the other tests off such borders.
    EXPECT_EQ(movie._currentFrameIndex, 23);

    // Set by hand so that the status line has known numbers to show; the 22 outlasts both Stop and
    // Record below.
    movie._fps = 22;
    movie._maxFrames = 120;
    EXPECT_EQ(MovieStatusLine(movie), "Playing at 22/24 fps - 23/120");
    movie.Stop();
    EXPECT_EQ(MovieStatusLine(movie), "");
    movie.Record();
    EXPECT_EQ(MovieStatusLine(movie), "Recording at 22/24 fps");
}

TEST_F(MovieTest, ExportWritesOnePicturePerFrameTime)
{
    const auto a = Noise(64, 48, 1);
    const auto a2 = WithChangedPixels(*a);
    TMovie recorder;
    StartRecording(recorder);
    RecordFrame(recorder, 1, a);
    RecordFrame(recorder, 2, a);
    RecordFrame(recorder, 3, a2);
    ASSERT_TRUE(recorder.Save(MOVIE_FILE));

    // Three pictures are written though the archive stores only two, as frame 2 repeats frame 1.
    // Unlike in playback, the delta of frame 3 already shows in picture 3.
    EXPECT_EQ(ExportMovieFrames(MOVIE_FILE, "frames"), 3);
    const std::pair<const char*, const TPixmap*> expected[] = {
        {"frames/000001.png", a.get()}, {"frames/000002.png", a.get()}, {"frames/000003.png", a2.get()}};
    for (const auto& [path, picture] : expected) {
        const auto written = LoadPixmap(path);
        ASSERT_TRUE(written) << path;
        EXPECT_EQ(PixmapsEqual(*written, *picture), 1) << path;
    }
    EXPECT_EQ(ExportMovieFrames("missing.dvmov", "frames"), -1);
}

}  // namespace
