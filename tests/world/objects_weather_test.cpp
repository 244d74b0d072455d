// Weather and lights: shelter under no-weather zones, raindrop paths, flicker timing and the
// fixed light discs that leave the stored radii alone.
#include "engine/graphics/draw_helpers.h"
#include "engine/sound/sound.h"
#include "objects_test_support.h"
#include "platform/graphics/null_graphics.h"
#include "world/objects/light.h"
#include "world/objects/no_weather_zone.h"
#include "world/objects/weather.h"
#include "world/objects/weather_rain_drop.h"

#include <cmath>

namespace {

class WeatherTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        TAudioSystem::SelectDriver("Null");
        // The first weather object loads the class's sounds; these stand in for them.
        TWeather{};
        // Assigned after the temporary object above, whose construction would otherwise replace
        // them with the loaded sounds.
        TWeather::RainSound = std::make_shared<TSound>();
        TWeather::ThunderSound = std::make_shared<TSound>();
    }
    void TearDown() override
    {
        // The sounds are static members and would outlive the test if they were not released here.
        TWeather::RainSound.reset();
        TWeather::ThunderSound.reset();
        SetCurrentGraphics(nullptr);
        ObjectsTest::TearDown();
    }

    // Returns the drops in entity list order. The shared pointers keep them usable even if a drop
    // is disposed of later.
    static std::vector<std::shared_ptr<TWeatherRainDrop>> Drops()
    {
        std::vector<std::shared_ptr<TWeatherRainDrop>> drops;
        for (const auto& entity : EntityList.ToVector())
            if (auto drop = std::dynamic_pointer_cast<TWeatherRainDrop>(entity)) drops.push_back(drop);
        return drops;
    }
};

TEST_F(WeatherTest, AViewOverlappingANoWeatherZoneIsSheltered)
{
    // The view is (0, 0) to (320, 240); the zones are 256 x 224.
    struct Case {
        const char* what;
        float zoneX, zoneY;
        bool sheltered;
    };
    // Only a real overlap shelters: at (300, 230) the zone covers a 20 x 10 corner of the view,
    // while at x = 320 it merely shares the edge.
    const Case cases[] = {
        {"zone inside the view", 10, 10, true},
        {"zone overlapping a corner", 300, 230, true},
        {"zone touching the right edge", 320, 0, false},
        {"zone far away", 1000, 1000, false},
    };
    for (const Case& c : cases) {
        // A zone left over from the previous case would shelter the next one too.
        DisposeAllEntities();
        ResetCamera();
        auto zone = NewEntity<TNoWeatherZone>();
        zone->X = c.zoneX;
        zone->Y = c.zoneY;
        auto weather = NewEntity<TWeather>();
        weather->Update();
        EXPECT_EQ(TWeather::Sheltered(), c.sheltered) << c.what;
        EXPECT_EQ(Drops().empty(), c.sheltered) << c.what;
        EXPECT_EQ(CameraFlashing() == 1, !c.sheltered) << c.what << ": thunder is due at once";
        ASSERT_NE(weather->_rainChannel, nullptr) << c.what;
        // Shelter silences the rain by volume alone; the channel itself stays, so the rain can be
        // heard again without a new one.
        EXPECT_EQ(weather->_rainChannel->Volume(), c.sheltered ? 0.0f : 0.5f) << c.what;
    }
}

TEST_F(WeatherTest, DropsAlreadyFallingFinishUnderShelter)
{
    auto weather = NewEntity<TWeather>();
    weather->Update();
    const auto drops = Drops();
    ASSERT_FALSE(drops.empty());
    // Left at its default position, the zone already overlaps the view.
    auto zone = NewEntity<TNoWeatherZone>();
    weather->Update();
    // The same count means that the sheltered update neither added drops nor removed those already
    // falling.
    EXPECT_EQ(Drops().size(), drops.size());
    // Far longer than any fall: at 3.5 ms per unit even a drop falling 960 needs less than 4
    // seconds. The drops must stop exactly at their end points and not run past them.
    now_ += 100000;
    for (const auto& drop : drops) drop->Update();
    for (const auto& drop : drops) {
        EXPECT_EQ(drop->X, drop->EndX);
        EXPECT_EQ(drop->Y, drop->EndY);
    }
}

TEST_F(WeatherTest, ThunderComesAgainAfterThreeToFifteenSeconds)
{
    auto weather = NewEntity<TWeather>();
    weather->Update();
    // The first update thunders at once and then sets the timer for the next clap, so the range is
    // measured from now_.
    EXPECT_GE(weather->_thunderTimer, now_ + TWeather::THUNDER_DELAY_MIN);
    EXPECT_LE(weather->_thunderTimer, now_ + TWeather::THUNDER_DELAY_MAX);
}

TEST_F(WeatherTest, ServersHaveNoWeather)
{
    WorldServices().ServerFlag = 1;
    auto weather = NewEntity<TWeather>();
    weather->Update();
    EXPECT_TRUE(Drops().empty());
    EXPECT_EQ(weather->_rainChannel, nullptr);
    EXPECT_EQ(CameraFlashing(), 0);
}

TEST_F(WeatherTest, RaindropsFallDownAndHalfAsFarLeft)
{
    // A view size and camera position unlike the defaults show that the drops are placed relative
    // to both.
    VirtualWidth = 640;
    VirtualHeight = 480;
    CameraRenderX = 1000;
    CameraRenderY = 2000;
    auto weather = NewEntity<TWeather>();
    weather->LayerIndex = 3;
    // Only the weather is updated here, so the drops keep the values they were made with and none
    // of them lands.
    for (int i = 0; i < 30; ++i) weather->Update();
    const auto drops = Drops();
    ASSERT_GE(drops.size(), 30u);
    for (const auto& drop : drops) {
        const float fall = drop->EndY - drop->StartY;
        // The fall is between half and twice the view height of 480.
        EXPECT_GE(fall, 240);
        EXPECT_LE(fall, 960);
        // The drift to the left is half the fall, rounded down: a fall of 301 moves the drop 150.
        EXPECT_EQ(drop->StartX - drop->EndX, std::floor(fall / 2));
        // Drops start up to one view width left of the camera and up to two widths right of it,
        // from 360 to 2280, so that slanting paths can reach the whole view.
        EXPECT_GE(drop->StartX, 1000 - 640);
        EXPECT_LE(drop->StartX, 1000 + 1280);
        // The start lies half a view height above the camera plus up to 16 more: 1744 to 1760.
        EXPECT_GE(drop->StartY, 2000 - 240 - 16);
        EXPECT_LE(drop->StartY, 2000 - 240);
        // Time follows the length of the slanted path, so all drops fall at one speed. A fall of
        // 240 with a drift of 120 is 268.3 long and takes about 939 ms.
        EXPECT_NEAR(drop->FallDuration, std::hypot(fall, std::floor(fall / 2)) * 3.5f, 0.01f);
        EXPECT_EQ(drop->LayerIndex, 3);
    }
}

TEST_F(WeatherTest, ADropFallsInItsTimeSplashesAndGoes)
{
    auto drop = NewEntity<TWeatherRainDrop>();
    ASSERT_NE(drop->_splashAnimation, nullptr);
    drop->StartX = 100, drop->StartY = 0, drop->EndX = 50, drop->EndY = 100;
    drop->FallDuration = 400;
    // 200 of 400 ms is half the way: X = 100 - 50 / 2 = 75 and Y = 50.
    now_ += 200;
    drop->Update();
    EXPECT_EQ(drop->X, 75);
    EXPECT_EQ(drop->Y, 50);
    now_ += 200;
    drop->Update();
    EXPECT_EQ(drop->Splashing, 1);
    // Counts the updates until the drop goes. The limit of 20 makes a splash that never ends fail
    // the test rather than hang it.
    int updates = 0;
    while (drop->Disposed == 0 && updates < 20) now_ += 61, drop->Update(), ++updates;
    EXPECT_EQ(drop->Disposed, 1);
    EXPECT_GE(updates, 3) << "the splash is shown first";

    auto bare = NewEntity<TWeatherRainDrop>();
    bare->_splashAnimation.reset();
    // With no time to fall, the drop lands on its first update; the second one finds no animation
    // to wait for and disposes of it.
    bare->FallDuration = 0;
    bare->Update();
    EXPECT_EQ(bare->Splashing, 1);
    bare->Update();
    EXPECT_EQ(bare->Disposed, 1) << "without a splash animation a drop goes once it has landed";
}

TEST_F(WeatherTest, RainDarkensTheWholeScreenWhereverTheCameraIs)
{
    auto device = std::make_shared<TRecordingGraphics>(320, 240);
    SetCurrentGraphics(device);
    auto weather = NewEntity<TWeather>();
    device->SetOrigin(-500, -300);  // the world's origin while entities draw
    weather->Render();
    ASSERT_EQ(device->Calls.size(), 1u);
    const TDrawCall& fill = device->Calls[0];
    EXPECT_EQ(fill.Kind, TDrawKind::Rect);
    // The fill reaches 5 past each edge: 320 + 10 wide and 240 + 10 high, starting at (-5, -5).
    EXPECT_EQ(std::vector<float>({fill.X, fill.Y, fill.Width, fill.Height}), std::vector<float>({-5, -5, 330, 250}));
    // The fill is drawn with the origin at 0, because the world's origin of -500 would push it off
    // the screen. The checks below make sure the earlier origin is put back for whatever draws
    // next.
    EXPECT_EQ(fill.State.OriginX, 0);
    EXPECT_EQ(fill.State.Alpha, 0.6f);
    EXPECT_EQ(fill.State.Red, 0);
    EXPECT_EQ(device->State().OriginX, -500);
    EXPECT_EQ(device->State().ViewportWidth, 320);
}

TEST_F(WeatherTest, AFlickeringLightIsLitLongerThanDark)
{
    auto light = NewEntity<TLight>();
    light->_flickering = 1;
    light->_flickerInterval = 1000;
    int64_t longestLit = 0, longestDark = 0, changes = 0;
    int64_t since = now_;
    int lastState = light->_flickerOn;
    // Each step is one millisecond, so the loop covers 200 seconds of flickering.
    for (int step = 0; step < 200000; ++step) {
        ++now_;
        light->Update();
        if (light->_flickerOn == lastState) continue;
        ++changes;
        // lastState is the state that has just ended, so the finished stretch is counted under it
        // and not under the new one.
        int64_t& longest = lastState == 1 ? longestLit : longestDark;
        // Stretches ending within the first 2000 steps are left out, so the light's starting state
        // does not affect the maxima.
        if (step > 2000) longest = std::max(longest, now_ - since);
        since = now_;
        lastState = light->_flickerOn;
    }
    EXPECT_GT(changes, 100);
    // Lit stretches last up to the interval of 1000 and dark ones up to an eighth of it, 125. The
    // extra 1 allows for the change being noticed on the next update.
    EXPECT_LE(longestLit, 1001);
    EXPECT_GT(longestLit, 500);
    EXPECT_LE(longestDark, 126);
}

TEST_F(WeatherTest, LightsDrawFixedDiscsAndKeepTheirStoredRadii)
{
    auto device = std::make_shared<TRecordingGraphics>(320, 240);
    SetCurrentGraphics(device);
    auto light = NewEntity<TLight>();
    light->X = 100, light->Y = 100;
    light->CollisionBoxWidth = light->CollisionBoxHeight = 16;
    // The stored radii are far from the sizes drawn below, so a disc that used them would fail the
    // width checks.
    light->_outerRadius = 200;
    light->_innerRadius = 10;
    light->RenderLighting();

    std::vector<TDrawCall> ovals;
    for (const auto& call : device->Calls)
        if (call.Kind == TDrawKind::Oval) ovals.push_back(call);
    ASSERT_EQ(ovals.size(), 2u);
    // The widths vary by up to 8 around 168 and 128. Both get the same offset, so their difference
    // is exactly 40.
    EXPECT_NEAR(ovals[0].Width, 168, 8);
    EXPECT_NEAR(ovals[1].Width, 128, 8);
    EXPECT_EQ(ovals[0].Width - ovals[1].Width, 40) << "both discs share the jitter";
    EXPECT_EQ(ovals[0].X + ovals[0].Width / 2, 108) << "centred on the collision box";
    EXPECT_EQ(ovals[0].State.Blend, LIGHTBLEND);
    EXPECT_EQ(ovals[0].State.Red, 70);
    EXPECT_EQ(ovals[1].State.Red, 255);
    EXPECT_EQ(light->_outerRadius, 200);
    EXPECT_EQ(light->_innerRadius, 10);

    device->Calls.clear();
    // In the dark phase of its flicker a light draws nothing at all, not even a dimmer disc.
    light->_flickering = 1;
    light->_flickerOn = 0;
    light->RenderLighting();
    EXPECT_TRUE(device->Calls.empty());
}

}  // namespace
