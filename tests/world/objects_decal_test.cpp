// Decals at run time: the delay, the slide to rest, fading with the distance from the view
// and disposal when the animation ends.
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "objects_test_support.h"
#include "world/map_functions.h"
#include "world/objects/decal.h"

#include <cmath>

namespace {

class DecalTest : public ObjectsTest {};

// Each update moves the decal by its velocity and then cuts the velocity by a tenth. From 10 it is
// about 0.108 after 43 updates and 0.097 after 44, and in that last one the decal is switched off
// and both velocities are set to exactly 0.
TEST_F(DecalTest, AThrownDecalComesToRestInItsFortyFourthUpdate)
{
    auto decal = NewEntity<TDecal>();
    decal->_vectorX = 1;
    decal->_velocity = 10;
    decal->_angleVelocity = 5;
    for (int update = 1; update <= 43; ++update) {
        decal->Update();
        ASSERT_EQ(decal->Enabled, 1) << update;
    }
    EXPECT_GT(decal->X, 80.0f);
    decal->Update();
    EXPECT_EQ(decal->Enabled, 0);
    EXPECT_EQ(decal->DepthBias, -9999999.0f);
    EXPECT_EQ(decal->_velocity, 0);
    EXPECT_EQ(decal->_angleVelocity, 0);
    // The sum of the 44 shrinking steps 10 + 9 + 8.1 + ..., about 99.03.
    EXPECT_NEAR(decal->X, 10 * (1 - std::pow(0.9, 44)) / 0.1, 0.01);
}

TEST_F(DecalTest, ADecalThatLeavesTheMapWhileMovingIsDisposed)
{
    auto map = std::make_shared<TMap>();
    auto layer = std::make_shared<TMapLayer>();
    map->AddLayer(layer);
    layer->Resize(4, 4);
    map->Tileset = std::make_shared<TImage>();
    // Four columns of 16 pixels give the width of 64 that the decal has to cross.
    map->Tileset->Width = map->Tileset->Height = 16;
    SetCurrentMap(map);
    auto decal = NewEntity<TDecal>();
    decal->Image.reset();  // without an image the map's edge is the limit
    decal->X = 50;         // the map is 64 pixels wide
    decal->_vectorX = 1;
    decal->_velocity = 10;
    // The first step of 10 ends at 60, still on the map; the second, of 9, ends at 69 and leaves
    // it.
    decal->Update();
    EXPECT_EQ(decal->Disposed, 0);
    decal->Update();
    EXPECT_EQ(decal->Disposed, 1);
    // The current map is global, so an empty one is put back for the tests that follow.
    SetCurrentMap(std::make_shared<TMap>());
}

TEST_F(DecalTest, NothingHappensBeforeTheDelay)
{
    auto decal = NewEntity<TDecal>();
    decal->_delay = 500;
    decal->_velocity = 10;
    decal->_vectorY = 1;
    // One tick short of the delay of 500, so the update must leave the decal where it is.
    now_ += 499;
    decal->Update();
    EXPECT_EQ(decal->Y, 0);
    now_ += 1;
    decal->Update();
    // The full 10, since the velocity is cut after the move and the waiting update did not slow
    // it.
    EXPECT_EQ(decal->Y, 10);
}

TEST_F(DecalTest, FadesWithTheDistanceFromTheViewCentre)
{
    // The view centre is (160, 120); the decal has no image, so its centre is its position.
    struct Case {
        const char* what;
        float minimum, maximum, distance;
        bool avatar;
        float alpha;
    };
    // Between the two distances alpha falls in a straight line: at 100 it is 1 - (100 - 50) / (150
    // - 50) = 0.5. Equal distances would make that divisor 0, so they act as a hard edge. An alpha
    // of 0.3 is the value set beforehand, which shows that no fading took place.
    const Case cases[] = {
        {"inside the minimum", 50, 150, 49, true, 1},
        {"half way", 50, 150, 100, true, 0.5f},
        {"at the maximum", 50, 150, 150, true, 0},
        {"beyond the maximum", 50, 150, 400, true, 0},
        {"equal distances, inside", 80, 80, 79, true, 1},
        {"equal distances, at the edge", 80, 80, 80, true, 0},
        {"fading off (one distance 0)", 0, 150, 100, true, 0.3f},
        {"no local avatar", 50, 150, 400, false, 0.3f},
    };
    for (const Case& c : cases) {
        // Drops the avatar that the previous case may have installed; without this the last case
        // would still have one.
        ObjectServices() = TObjectServices();
        if (c.avatar) GiveLocalAvatar();
        auto decal = NewEntity<TDecal>();
        decal->Image.reset();
        decal->Alpha = 0.3f;
        decal->_fadeDistanceMin = c.minimum;
        decal->_fadeDistanceMax = c.maximum;
        // Offset along x alone, so the distance from the view centre is exactly c.distance.
        decal->X = 160 + c.distance;
        decal->Y = 120;
        decal->Update();
        EXPECT_NEAR(decal->Alpha, c.alpha, 1e-5) << c.what;
    }
}

TEST_F(DecalTest, ADecalDisposedAtItsAnimationEndStopsThere)
{
    auto image = std::make_shared<TImage>();
    image->FrameCount = 3;
    auto burst = TAnimation::Create("burst", 0, 2, 10, ANIMATION_ONCE);
    image->AddAnimation(burst);
    auto decal = NewEntity<TDecal>();
    decal->Image = image;
    decal->_defaultAnimation = burst;
    decal->_destroyOnAnimationEnd = 1;
    decal->_vectorX = 1;
    decal->_velocity = 5;

    decal->Update();
    EXPECT_EQ(decal->_playedAnimation, 1);
    ASSERT_NE(decal->Animation, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Just over the animation's interval of 10, so an update is due to advance it by one
        // frame; three rounds run through frames 0 to 2 and finish it.
        now_ += 11;
        decal->Update();
    }
    ASSERT_EQ(decal->Animation->Finished, 1);
    // Taken while the velocity is still about 3.3, so a move made in the disposing update would
    // show.
    const float x = decal->X;
    decal->Update();
    EXPECT_EQ(decal->Disposed, 1);
    // Disposal takes the decal off the list, while the local pointer keeps the object alive for
    // these checks.
    EXPECT_FALSE(EntityList.Contains(decal.get()));
    EXPECT_EQ(decal->X, x) << "a disposed decal moves no further";
}

}  // namespace
