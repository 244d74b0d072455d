/*
 * Loads pictures that the tests write themselves and checks how an image cuts them into frames,
 * caches, draws and animates them. Pixels of a test picture store their own position, so the first
 * pixel of a frame tells where it was cut. Draw calls land in the recording device and are
 * compared as data, while animations run on a clock that the tests move by hand. Layouts and paths
 * such as mods might supply are tried as well, and must end in an image without frames or in no
 * image.
 */
#include "engine/graphics/graphics_test_support.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/image.h"
#include "engine/graphics/image_config.h"
#include "engine/ini_classes.h"
#include "engine/ini_resource_fields.h"
#include "platform/reflection.h"
#include "engine/graphics/image_panels.h"
#include "support/temp_dir.h"

namespace {

class ImageTest : public GraphicsTest {
protected:
    ImageTest()
    {
        // Time stands still unless a test raises now. The lambda holds this, so it may be called
        // only while the fixture lives; the base class removes it in its destructor.
        SetClockSource([this] { return now; });
        Window(800, 600, 320, 240);
    }

    // A picture whose pixel at (x, y) is 0xFF000000 | (y << 8) | x, saved as PNG.
    std::string Picture(const std::string& name, int width, int height)
    {
        TPixmap pixmap(width, height);
        // x fills the low byte and y the next one, so a pixel names its position without doubt
        // only for coordinates up to 255.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixmap.WritePixel(x, y, 0xFF000000u | (y << 8) | x);
        std::string path = (dir.Path() / name).string();
        // An ASSERT cannot be used here, because it returns without a value and this method has to
        // return the path.
        EXPECT_TRUE(SavePixmapPNG(pixmap, path));
        return path;
    }

    TTempDir dir;
    // In milliseconds, the unit of the animation delays.
    int64_t now = 1000;
};

TEST_F(ImageTest, FramesAreCutLeftToRightThenDown)
{
    auto image = TImage::Load(Picture("a.png", 64, 32), 16, 16, 0, 0, -1);
    ASSERT_TRUE(image);
    // 64 / 16 = 4 columns times 32 / 16 = 2 rows. Frame 5 is therefore column 1 of row 1 and
    // starts at (16, 16), which the pixel read below confirms.
    EXPECT_EQ(image->FrameCount, 8);
    EXPECT_EQ(image->FullWidth, 64);
    EXPECT_EQ(image->Flags, 1);
    EXPECT_EQ(image->_image->Frame(5)->ReadPixel(0, 0), 0xFF000000u | (16 << 8) | 16);
}

TEST_F(ImageTest, GapsFollowEachFrame)
{
    auto image = TImage::Load(Picture("b.png", 52, 18), 16, 16, 2, 2, -1);
    ASSERT_TRUE(image);
    // A frame counts only together with its gap. The step is 16 + 2 = 18, and 52 / 18 leaves 2
    // whole steps, although a third bare frame would fit at x = 36 to 51.
    EXPECT_EQ(image->FrameCount, 2);
    EXPECT_EQ(image->_image->Frame(1)->ReadPixel(0, 0), 0xFF000000u | 18);
    EXPECT_EQ(image->GetFrameByPosition(17, 3), -1);  // in the gap
    EXPECT_EQ(image->GetFrameByPosition(18, 3), 1);
    EXPECT_EQ(image->GetFrameByPosition(15, 15), 0);
}

// Frame layouts come from image files that mods ship: sizes and gaps that would overflow the
// step, frames larger than their picture, or more frames or frame pixels than an image holds.
TEST_F(ImageTest, HostileFrameLayoutsGiveNoFrames)
{
    // One-pixel frames would make 257 x 256 = 65792 of them, which has to be above the cap, while
    // the 2 x 1 frames further down make 32768, which has to be within it.
    const std::string picture = Picture("hostile.png", 257, 256);
    // The first step, 2147483647 + 1, does not fit an int. The second and last layouts have small
    // steps, 1 and 2, so a check of the step alone would pass them. The last gives 128 x 128 =
    // 16384 frames of 16384 pixels each, about 268 million pixels in all.
    struct HostileLayoutCase {
        const char* what;
        int width, height, hSpace, vSpace;
    } cases[] = {
        {"step beyond int", 2147483647, 16, 1, 0},
        {"frames larger than the picture, gaps pulling them together", 100000, 100000, -99999, -99999},
        {"one-pixel frames past the frame cap", 1, 1, 0, 0},
        {"large frames overlapping two pixels apart", 128, 128, -126, -126},
    };
    for (const auto& c : cases) {
        auto image = TImage::Load(picture, c.width, c.height, c.hSpace, c.vSpace, -1);
        // A refused layout does not fail the load: the image exists with no frames, and a position
        // lookup in it answers -1.
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->FrameCount, 0) << c.what;
        EXPECT_EQ(image->GetFrameByPosition(10, 10), -1) << c.what;
    }
    auto tiles = TImage::Load(picture, 2, 1, 0, 0, -1);  // 128 x 256 frames are within the cap
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->FrameCount, 128 * 256);
}

// Weapon and item definitions come with mods: an image they name outside the game's folders
// is refused before anything is opened (a device file would never finish loading).
TEST_F(ImageTest, DefinitionImagesOutsideTheGameFoldersAreRefused)
{
    // Both registrations come first, since the image kind and the TImageConfig type are looked up
    // just below.
    RegisterIniClasses();
    RegisterGraphicsClasses();
    const TIniResourceKind* images = FindIniResourceKind(TypeIdOf<TImage>());
    ASSERT_TRUE(images);
    const TField& field = *TypeIdOf<TImageConfig>()->Fields().front();
    // The third path begins inside Bin and climbs out later, so looking at the start of a path is
    // not enough to judge it. The last one names a network stream.
    for (const char* path : {"/dev/zero", "../outside.png", "Bin/../../outside.ini", "http::example.invalid/x.png"})
        EXPECT_EQ(images->Load(path, field), nullptr) << path;
}

TEST_F(ImageTest, GapsThatSwallowTheFrameGiveNoFrames)
{
    // The steps become 16 - 16 = 0 across and 16 - 20 = -4 down, neither of which can divide the
    // picture into frames.
    auto image = TImage::Load(Picture("neg.png", 32, 32), 16, 16, -16, -20, -1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameCount, 0);
    image->Draw(0, 0, 0);
    EXPECT_TRUE(device->Calls.empty());
}

TEST_F(ImageTest, ImagesMakeNoTextureWithoutAGLDevice)
{
    // Replaces the recording window from the constructor with a device that has no GL, as the
    // server uses. Frame pixels stay readable in memory even though no texture is made.
    SetCurrentGraphics(std::make_shared<TNullGraphics>(800, 600));
    auto image = TImage::Load(Picture("server.png", 32, 16), 16, 16, 0, 0, -1);
    ASSERT_TRUE(image);
    image->Draw(0, 0, 1);
    EXPECT_EQ(image->_image->Texture(1), nullptr);
    EXPECT_EQ(image->_image->Frame(1)->Width(), 16);
}

TEST_F(ImageTest, NoFrameSizeMeansOneWholeFrame)
{
    auto image = LoadImage(Picture("c.png", 7, 5), -1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameCount, 1);
    EXPECT_EQ(image->Width, 7);
    EXPECT_EQ(image->Height, 5);
}

TEST_F(ImageTest, PicturesAreCachedPerPathAndParameters)
{
    std::string path = Picture("d.png", 32, 32);
    // The cache is global and may already hold pictures from earlier tests, so its growth is
    // measured and not its size.
    std::size_t before = ImageCache.size();
    ASSERT_TRUE(TImage::Load(path, 16, 16, 0, 0, -1));
    ASSERT_TRUE(TImage::Load(path, 16, 16, 0, 0, -1));
    EXPECT_EQ(ImageCache.size(), before + 1);
    // The same path cut into 8 x 8 frames is a different result and needs an entry of its own.
    ASSERT_TRUE(TImage::Load(path, 8, 8, 0, 0, -1));
    EXPECT_EQ(ImageCache.size(), before + 2);
}

TEST_F(ImageTest, AHandleBelongsToTheImageItIsSetOn)
{
    const std::string path = Picture("handle.png", 9, 6);
    auto first = LoadImage(path, -1), second = LoadImage(path, -1);  // one cached picture
    ASSERT_TRUE(first && second);
    MidHandleImage(*first);
    SetImageHandle(*second, 3, 4);
    // Whole-number halves of 9 x 6. The second image was given its handle later, so these values
    // survive only if the two share no handle.
    EXPECT_EQ(first->_image->HandleX, 4);
    EXPECT_EQ(first->_image->HandleY, 3);
    EXPECT_EQ(second->_image->HandleX, 3);
    EXPECT_EQ(second->_image->HandleY, 4);
    EXPECT_EQ(LoadImage(path, -1)->_image->HandleX, 0) << "the cached picture keeps no handle";

    auto frames = TImage::Load(Picture("frames.png", 64, 16), 16, 16, 0, 0, -1);
    // The sheet is 64 wide, so a handle taken from the whole picture would be 32; it has to be 16
    // / 2 = 8.
    MidHandleImage(*frames);
    frames->Draw(20, 20, 1);
    ASSERT_EQ(device->Calls.size(), 1u);
    EXPECT_EQ(device->Calls[0].Image->HandleX, 8) << "the centre of one frame";
    EXPECT_EQ(device->Calls[0].Image->HandleY, 8);
}

TEST_F(ImageTest, MissingPictureGivesNull)
{
    EXPECT_EQ(LoadImage((dir.Path() / "missing.png").string(), -1), nullptr);
}

TEST_F(ImageTest, DrawingOutOfRangeFramesDrawsNothing)
{
    auto image = TImage::Load(Picture("e.png", 32, 16), 16, 16, 0, 0, -1);
    ASSERT_TRUE(image);
    // 32 / 16 gives two frames, 0 and 1, so 2 is the first number past the end.
    for (int frame : {-1, 2, 100}) {
        image->Draw(0, 0, frame);
        image->DrawRect(0, 0, 5, 5, frame);
        image->Tile(0, 0, frame);
    }
    // An animation naming frames the picture lacks draws nothing either.
    image->AddAnimation(TAnimation::Create("bad", 1, 9, 10, ANIMATION_LOOP));
    // One more than the delay of 10, so the update is due and moves the animation from frame 1 to
    // 2.
    now += 11;
    image->_animationList[0]->Update();
    // Frame 1 exists, but as the animation's start frame it is swapped for the current frame 2.
    // The range check therefore has to come after the swap.
    image->Draw(0, 0, 1);
    EXPECT_TRUE(device->Calls.empty());
}

TEST_F(ImageTest, AnimationStartFrameDrawsCurrentAnimationFrame)
{
    auto image = TImage::Load(Picture("f.png", 64, 16), 16, 16, 0, 0, -1);
    ASSERT_TRUE(image);
    auto walk = TAnimation::Create("Walk", 0, 2, 100, ANIMATION_LOOP);
    image->AddAnimation(walk);
    // Animation names are matched without regard to case.
    EXPECT_EQ(image->FindAnimation("walk"), walk);
    now += 101;
    walk->Update();
    // Frame 0 is where the walk starts, so its current frame 1 is drawn. Frame 3 starts no
    // animation and is drawn as given.
    image->Draw(3, 4, 0);
    image->Draw(3, 4, 3);
    ASSERT_EQ(device->Calls.size(), 2u);
    EXPECT_EQ(device->Calls[0].Frame, 1);
    EXPECT_EQ(device->Calls[1].Frame, 3);
    // With the list switched off, a start frame is drawn as itself again.
    image->_useAnimationList = 0;
    image->Draw(3, 4, 0);
    EXPECT_EQ(device->Calls[2].Frame, 0);
    image->RemoveAnimation(walk);
    EXPECT_EQ(image->FindAnimation("Walk"), nullptr);
}

TEST_F(ImageTest, TileCoversTheViewportAlignedToThePosition)
{
    auto image = TImage::Load(Picture("g.png", 16, 16), 0, 0, 0, 0, -1);
    ASSERT_TRUE(image);
    // Equal window and virtual sizes make viewport numbers and draw positions share one scale.
    Window(320, 240, 320, 240);
    SetViewport(0, 0, 32, 32);
    image->Tile(5, 3, 0);
    ASSERT_FALSE(device->Calls.empty());
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& call : device->Calls) {
        // Tiles lie whole steps of 16 away from (5, 3), on both sides of it.
        EXPECT_EQ(static_cast<int>(call.X - 5) % 16, 0);
        EXPECT_EQ(static_cast<int>(call.Y - 3) % 16, 0);
        minX = std::min(minX, call.X);
        maxX = std::max(maxX, call.X);
    }
    // Across, tiles at -11, 5 and 21 would do: the first covers the left edge and the last reaches
    // 37, past the viewport's 32.
    EXPECT_LE(minX, 0);
    EXPECT_GE(maxX + 16, 32);
}

TEST_F(ImageTest, NineSlicePanel)
{
    auto image = TImage::Load(Picture("h.png", 24, 24), 8, 8, 0, 0, -1);
    ASSERT_TRUE(image);
    DrawBorder(*image, 10, 20, 40, 30);
    ASSERT_EQ(device->Calls.size(), 9u);
    // Corners keep their 8 x 8, edges stretch one way and the centre both ways: 40 - 16 = 24 wide
    // and 30 - 16 = 14 high. The right column starts at 10 + 8 + 24 = 42 and the bottom row at 20
    // + 8 + 14 = 42.
    const float expected[9][4] = {{10, 20, 8, 8},  {18, 20, 24, 8},  {42, 20, 8, 8},  {10, 28, 8, 14}, {18, 28, 24, 14},
                                  {42, 28, 8, 14}, {10, 42, 8, 8},   {18, 42, 24, 8}, {42, 42, 8, 8}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(device->Calls[i].Frame, i);
        EXPECT_EQ(device->Calls[i].X, expected[i][0]) << i;
        EXPECT_EQ(device->Calls[i].Y, expected[i][1]) << i;
        EXPECT_EQ(device->Calls[i].Width, expected[i][2]) << i;
        EXPECT_EQ(device->Calls[i].Height, expected[i][3]) << i;
    }
}

TEST_F(ImageTest, DrawPartClipsToTheSourceRectangle)
{
    auto image = TImage::Load(Picture("i.png", 32, 32), 0, 0, 0, 0, -1);
    ASSERT_TRUE(image);
    Window(320, 240, 320, 240);
    image->DrawPart(100, 50, 8, 4, 10, 12, 0);
    ASSERT_EQ(device->Calls.size(), 1u);
    const TDrawCall& call = device->Calls[0];
    // The whole frame is drawn, moved back by the source offset: 100 - 8 = 92 and 50 - 4 = 46. A
    // viewport of 10 x 12 at the target cuts off the rest.
    EXPECT_EQ(call.X, 92);
    EXPECT_EQ(call.Y, 46);
    EXPECT_EQ(call.State.ViewportX, 100);
    EXPECT_EQ(call.State.ViewportWidth, 10);
    EXPECT_EQ(call.State.ViewportHeight, 12);
    EXPECT_EQ(device->State().ViewportWidth, 320);  // restored afterwards
}

struct AnimationCase {
    const char* name;
    int start, end, mode;
    std::vector<int> frames;  // shown after each 100 ms step
    int finishedAtEnd;
};

TEST_F(ImageTest, AnimationModesStepOncePerDelay)
{
    // "ping-pong once" climbs to 3, returns to 0 and then stays there as finished. Held steps,
    // such as the repeated 4 of "once", still make Update return 1 when they fall due.
    const AnimationCase cases[] = {
        {"loop", 2, 4, ANIMATION_LOOP, {3, 4, 2, 3}, 0},
        {"once", 2, 4, ANIMATION_ONCE, {3, 4, 4, 4}, 1},
        {"reversed once", 2, 4, ANIMATION_ONCE | ANIMATION_REVERSED, {3, 2, 2}, 1},
        {"ping-pong", 0, 3, ANIMATION_PINGPONG, {1, 2, 3, 2, 1, 0, 1}, 0},
        {"ping-pong once", 0, 3, ANIMATION_PINGPONG | ANIMATION_ONCE, {1, 2, 3, 2, 1, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        auto animation = TAnimation::Create(c.name, c.start, c.end, 100, c.mode);
        EXPECT_EQ(animation->Frame, (c.mode & ANIMATION_REVERSED) ? c.end : c.start) << c.name;
        EXPECT_EQ(animation->Update(), 0) << c.name;  // not yet due
        for (int expected : c.frames) {
            // One past the delay, so the step is due whether or not exactly 100 would be enough.
            now += 101;
            EXPECT_EQ(animation->Update(), 1) << c.name;
            EXPECT_EQ(animation->Update(), 0) << c.name;  // the next step is a whole delay away
            EXPECT_EQ(animation->Frame, expected) << c.name;
        }
        EXPECT_EQ(animation->Finished, c.finishedAtEnd) << c.name;
    }
}

TEST_F(ImageTest, LateUpdateStepsOnlyOnceAndCloneRestartsPingPongCount)
{
    auto animation = TAnimation::Create("a", 0, 9, 10, ANIMATION_LOOP);
    // A hundred delays pass at once, yet only one step is taken: the missed ones are dropped, and
    // the next delay counts from now.
    now += 1000;
    EXPECT_EQ(animation->Update(), 1);
    EXPECT_EQ(animation->Update(), 0);
    EXPECT_EQ(animation->Frame, 1);
    // The clone takes over the current frame 1 but starts its ping-pong count at 0 and not at this
    // 3.
    animation->_pingPongCount = 3;
    auto copy = animation->Clone();
    EXPECT_EQ(copy->_pingPongCount, 0);
    EXPECT_EQ(copy->Frame, 1);
    EXPECT_NE(copy, animation);
}

}  // namespace
