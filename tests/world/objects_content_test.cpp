// The basic map objects of the courtyard under content/ load in a game, and the images and
// sounds these classes load by default are there.
#include "engine/graphics/image.h"
#include "objects_test_support.h"
#include "engine/pak_file_api.h"
#include "world/objects/decal.h"
#include "world/objects/note.h"
#include "world/objects/player_start.h"
#include "world/objects/sound_source.h"

#include <map>

namespace {

class ObjectsContentTest : public ObjectsTest {};

TEST_F(ObjectsContentTest, EveryBasicObjectOfTheCourtyardLoadsInAGame)
{
    TMap map;
    // Asserted because the checks below read EntityList, which this load fills.
    ASSERT_EQ(map.Load("pak::Bin\\Maps\\courtyard.map"), 1);
    std::map<std::string, int> counts;
    // Counts by exact class name, so a TBGMSoundSource is not also counted as a TSoundSource. A
    // class that is absent reads as 0, because operator[] creates the entry.
    for (const auto& entity : EntityList.ToVector()) ++counts[TypeIdOf(*entity)->Name()];
    for (const char* name : {"TPlayerStart", "TMarker", "TParallaxOverlay", "TDecal", "TSoundSource",
                             "TBGMSoundSource", "TMoveZone", "TNoWeatherZone", "TLight", "TWeather"})
        EXPECT_EQ(counts[name], 1) << name;
    EXPECT_EQ(counts["TNote"], 0) << "notes stay in the editor";

    for (const auto& entity : EntityList.ToVector()) {
        // The casts also match derived classes, so the sound check below covers any class built on
        // TSoundSource as well.
        if (auto start = std::dynamic_pointer_cast<TPlayerStart>(entity)) {
            EXPECT_EQ(start->_mapStart, 1);
        }
        if (auto decal = std::dynamic_pointer_cast<TDecal>(entity)) {
            ASSERT_NE(decal->Image, nullptr);
            // This holds for a decal whose two fade distances are set; its first Update then works
            // out the real alpha.
            EXPECT_EQ(decal->Alpha, 0) << "a fading decal starts invisible";
        }
        if (auto source = std::dynamic_pointer_cast<TSoundSource>(entity)) {
            EXPECT_EQ(FileExists(source->_soundPath), 1) << source->_soundPath;
        }
    }
    map.Dispose();
}

TEST_F(ObjectsContentTest, DefaultImagesAndSoundsAreThere)
{
    for (const char* path : {"Player Start\\Default.ini", "Marker\\Default.ini", "Decal\\Default.ini",
                             "Decal\\InsideMapMarker.ini", "Decal\\OutsideMapMarker.ini", "Sound Source\\Default.ini",
                             "Move Zone\\Default.ini", "Weather\\nozone.ini", "Light\\Default.ini",
                             "Weather\\default.ini"})
        EXPECT_NE(LoadINIImage(std::string("pak::Bin\\Graphics\\Objects\\") + path), nullptr) << path;
    auto start = LoadINIImage("pak::Bin\\Graphics\\Objects\\Player Start\\Default.ini");
    ASSERT_NE(start, nullptr);
    // Four frames give player numbers 0 to 3 a picture of their own; TPlayerStart shows the last
    // frame for higher numbers.
    EXPECT_EQ(start->FrameCount, 4);
    EXPECT_EQ(start->Width, 64);
    auto rain = LoadINIImage("pak::Bin\\Graphics\\Objects\\Weather\\Rain\\rain.ini");
    ASSERT_NE(rain, nullptr);
    EXPECT_NE(rain->FindAnimation("fall"), nullptr);
    // Asserted, not just expected, since the next line dereferences the result.
    ASSERT_NE(rain->FindAnimation("splash"), nullptr);
    // Mode is a set of flags, so the mask tests the one bit and lets others be set.
    EXPECT_EQ(rain->FindAnimation("splash")->Mode & ANIMATION_ONCE, ANIMATION_ONCE);
    for (const char* path : {"Weather\\Rain\\rain.wav", "Weather\\Rain\\thunder.wav", "Ambient\\hum.wav"})
        EXPECT_EQ(FileExists(std::string("pak::Bin\\Audio\\SFX\\Objects\\") + path), 1) << path;
}

TEST_F(ObjectsContentTest, ADecalSavedWithoutAnImageGetsTheDefaultBack)
{
    TDecal source;
    // With no image the record has no path to load from, which is the state the copy must recover
    // from.
    source.Image.reset();
    auto copy = RecordCopy(source);
    ASSERT_NE(copy->Image, nullptr);
    EXPECT_EQ(copy->Image->URL, "pak::Bin\\Graphics\\Objects\\Decal\\Default.ini");
}

}  // namespace
