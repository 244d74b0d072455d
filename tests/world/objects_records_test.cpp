// Map records of the basic map objects: each class reads back what it wrote, older and
// damaged records are handled, and the load-time rules of player starts and notes hold.
#include "engine/graphics/image.h"
#include "objects_test_support.h"
#include "world/map_format.h"
#include "world/objects/decal.h"
#include "world/objects/light.h"
#include "world/objects/marker.h"
#include "world/objects/move_zone.h"
#include "world/objects/no_weather_zone.h"
#include "world/objects/note.h"
#include "world/objects/parallax_overlay.h"
#include "world/objects/player_start.h"
#include "world/objects/sound_source.h"
#include "world/objects/weather.h"

#include <functional>

namespace {

class ObjectRecordTest : public ObjectsTest {};

// Builds one table entry: a callable that fills a fresh T with set, sends it through a record and
// hands the copy to check. Name and X are set for every class, which proves that the base fields
// still line up after the class's own. A field read in the wrong order or size would shift
// everything behind it.
template <class T>
std::function<void()> RoundTrip(std::function<void(T&)> set, std::function<void(const T&)> check)
{
    // Captured by value, because the callable runs later, when the arguments of RoundTrip are
    // gone.
    return [set, check] {
        auto source = NewEntity<T>();
        source->Name = "source";
        source->X = 40;
        set(*source);
        auto copy = RecordCopy(*source);
        EXPECT_EQ(copy->Name, "source");
        EXPECT_EQ(copy->X, 40);
        check(*copy);
        // Nothing drifts when the copy is saved again.
        EXPECT_EQ(RecordBytes(*RecordCopy(*copy)), RecordBytes(*copy));
    };
}

TEST_F(ObjectRecordTest, EveryClassReadsBackItsOwnFields)
{
    // Set before the table runs, since a TNote created without the flag is disposed at once.
    WorldServices().MapEditorRunning = 1;  // notes exist only in the editor
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"player start", RoundTrip<TPlayerStart>([](auto& e) { e._playerID = 2, e._direction = 6, e._mapStart = 1; },
                                                 [](const auto& e) {
                                                     EXPECT_EQ(e._playerID, 2);
                                                     EXPECT_EQ(e._direction, 6);
                                                     EXPECT_EQ(e._mapStart, 1);
                                                 })},
        {"marker", RoundTrip<TMarker>([](auto& e) { e._direction = 7; }, [](const auto& e) { EXPECT_EQ(e._direction, 7); })},
        {"parallax overlay", RoundTrip<TParallaxOverlay>(
                                 [](auto& e) { e._destroyOnAnimationEnd = 1, e._overlayScaleX = 0.25f, e._overlayScaleY = 1.5f; },
                                 [](const auto& e) {
                                     EXPECT_EQ(e._destroyOnAnimationEnd, 1);
                                     // 0.25 and 1.5, like the other fractions in this table, are
                                     // exact in binary, so plain equality is enough.
                                     EXPECT_EQ(e._overlayScaleX, 0.25f);
                                     EXPECT_EQ(e._overlayScaleY, 1.5f);
                                 })},
        {"note", RoundTrip<TNote>([](auto& e) { e._text = "Zombies come through\nthe east gate"; },
                                  [](const auto& e) { EXPECT_EQ(e._text, "Zombies come through\nthe east gate"); })},
        {"decal", RoundTrip<TDecal>([](auto& e) { e._destroyOnAnimationEnd = 1, e._fadeDistanceMin = 30, e._fadeDistanceMax = 90; },
                                    [](const auto& e) {
                                        EXPECT_EQ(e._destroyOnAnimationEnd, 1);
                                        EXPECT_EQ(e._fadeDistanceMin, 30);
                                        EXPECT_EQ(e._fadeDistanceMax, 90);
                                    })},
        {"sound source", RoundTrip<TSoundSource>(
                             [](auto& e) { e._minimumDistance = 10, e._maximumDistance = 300, e._soundPath = "pak::Bin\\none.wav"; },
                             [](const auto& e) {
                                 EXPECT_EQ(e._minimumDistance, 10);
                                 EXPECT_EQ(e._maximumDistance, 300);
                                 // The file need not exist: loading checks what kind of path it
                                 // is, not whether something is there.
                                 EXPECT_EQ(e._soundPath, "pak::Bin\\none.wav");
                             })},
        {"music source", RoundTrip<TBGMSoundSource>([](auto& e) { e._minimumDistance = 70, e._soundPath = "a.ogg"; },
                                                    [](const auto& e) {
                                                        EXPECT_EQ(e._minimumDistance, 70);
                                                        EXPECT_EQ(e._soundPath, "a.ogg");
                                                        // Loading must leave the derived class its own
                                                        // editor name and not that of the plain sound
                                                        // source.
                                                        EXPECT_EQ(e.EditorName, "BGM Sound Source");
                                                    })},
        {"move zone", RoundTrip<TMoveZone>([](auto& e) { e._xVelocity = 1.25f, e._yVelocity = 0.5f; },
                                           [](const auto& e) {
                                               EXPECT_EQ(e._xVelocity, 1.25f);
                                               EXPECT_EQ(e._yVelocity, 0.5f);
                                           })},
        {"no-weather zone", RoundTrip<TNoWeatherZone>([](auto& e) { e.CollisionBoxWidth = 400; },
                                                      [](const auto& e) { EXPECT_EQ(e.CollisionBoxWidth, 400); })},
        {"light", RoundTrip<TLight>(
                      [](auto& e) {
                          e._outerRadius = 200, e._innerRadius = 20, e._falloff = 0.5f, e._flickering = 1;
                          // Brightness is set to 3 so that it differs from the 8 a new light has;
                          // otherwise the check could not tell a stored value from the default.
                          e._flickerInterval = 250, e._brightness = 3;
                      },
                      [](const auto& e) {
                          EXPECT_EQ(e._outerRadius, 200);
                          EXPECT_EQ(e._innerRadius, 20);
                          EXPECT_EQ(e._falloff, 0.5f);
                          EXPECT_EQ(e._flickering, 1);
                          EXPECT_EQ(e._flickerInterval, 250);
                          EXPECT_EQ(e._brightness, 8) << "brightness is not stored";
                      })},
        {"weather", RoundTrip<TWeather>([](auto& e) { e.WeatherType = 0, e.LayerIndex = 3; },
                                        [](const auto& e) {
                                            EXPECT_EQ(e.WeatherType, 0);
                                            EXPECT_EQ(e.LayerIndex, 3);
                                        })},
    };
    for (const auto& [what, run] : cases) {
        // Names the case in failures reported from inside the shared RoundTrip code, which would
        // otherwise look alike for all classes.
        SCOPED_TRACE(what);
        run();
    }
}

// Being placeable depends on the class, not on the mode: TNote passes here with the editor flag
// unset, although a note created in a game is disposed.
TEST_F(ObjectRecordTest, EveryClassIsPlaceableOnAMapButRaindropsAndNoticesAreNot)
{
    for (const char* name : {"TPlayerStart", "TMarker", "TParallaxOverlay", "TNote", "TDecal", "TSoundSource",
                             "TBGMSoundSource", "TMoveZone", "TNoWeatherZone", "TLight", "TWeather"})
        EXPECT_TRUE(IsMapEntityClass(TTypeId::ForName(name))) << name;
    EXPECT_FALSE(IsMapEntityClass(TTypeId::ForName("TWeatherRainDrop")));
    EXPECT_FALSE(IsMapEntityClass(TTypeId::ForName("TScoreNotice")));
}

TEST_F(ObjectRecordTest, PlayerStartShowsItsNumberAndAlwaysHasTheFixedBoxes)
{
    auto image = std::make_shared<TImage>();
    image->FrameCount = 4;
    struct Case {
        int32_t id;
        int32_t frame;
    };
    // With 4 frames the number is held within 0 to 3: 2 stays 2, 7 becomes 3 and -1 becomes 0.
    for (Case c : {Case{0, 0}, Case{2, 2}, Case{7, 3}, Case{-1, 0}}) {
        TPlayerStart source;
        source._playerID = c.id;
        // Deliberately wrong boxes go into the record, so the fixed ones seen after loading cannot
        // have come from it.
        source.CollisionBoxX = 1, source.CollisionBoxWidth = 99, source.BoundingBoxHeight = 5;
        auto stream = StreamOf({});
        source.Save(*stream);
        // Saving leaves the position at the end of the stream; loading has to begin at the start.
        stream->Seek(0);
        auto loaded = NewEntity<TPlayerStart>();
        // The image comes before OnSet_PlayerID, because the upper limit of the frame is taken
        // from its FrameCount.
        loaded->Image = image;
        loaded->_playerID = c.id;
        loaded->OnSet_PlayerID();
        // Checked before Load, so the frame seen here is the work of OnSet_PlayerID alone.
        EXPECT_EQ(loaded->Frame, c.frame) << c.id;
        loaded->Load(*stream);
        EXPECT_EQ(std::vector<int32_t>({loaded->CollisionBoxX, loaded->CollisionBoxY, loaded->CollisionBoxWidth,
                                        loaded->CollisionBoxHeight}),
                  std::vector<int32_t>({26, 43, 10, 14}));
        EXPECT_EQ(std::vector<int32_t>({loaded->BoundingBoxX, loaded->BoundingBoxY, loaded->BoundingBoxWidth,
                                        loaded->BoundingBoxHeight}),
                  std::vector<int32_t>({19, 19, 25, 39}));
    }
}

// The camera is taken while a record loads, and it takes three things together: a map start, a
// player number equal to the local participant's, and a camera without a target. Each refused case
// breaks one of them.
TEST_F(ObjectRecordTest, TheLocalPlayersMapStartTakesTheCamera)
{
    struct Case {
        const char* what;
        int32_t localID;  // -1: no local participant
        int32_t mapStart;
        bool cameraBusy;
        bool taken;
    };
    const Case cases[] = {
        {"own map start", 1, 1, false, true},
        {"another player's start", 2, 1, false, false},
        {"not a map start", 1, 0, false, false},
        {"the camera already follows something", 1, 1, true, false},
        {"no local participant (a server)", -1, 1, false, false},
    };
    for (const Case& c : cases) {
        // A start that took the camera in an earlier case would otherwise make it look busy in
        // this one.
        ResetCamera();
        ObjectServices() = TObjectServices();
        // An ID of -1 skips this and leaves the services without an avatar, as on a server.
        if (c.localID >= 0) GiveLocalAvatar(c.localID);
        auto other = NewEntity<TTestMarker>();
        if (c.cameraBusy) SetCameraTarget(other);
        TPlayerStart source;
        // The start belongs to player 1 in all cases; localID is what varies.
        source._playerID = 1;
        source._mapStart = c.mapStart;
        auto loaded = RecordCopy(source);
        // Compares identity, so in the busy case the camera must still point at other and not at
        // the loaded start.
        EXPECT_EQ(GetCameraTarget() == loaded, c.taken) << c.what;
    }
}

TEST_F(ObjectRecordTest, DecalOfAVersionOneMapHasNoFadeDistances)
{
    TTestMarker base;
    base.Name = "after the decal fields";
    TBytes record;
    // The decal's own part in version 1: two empty strings and the byte for
    // _destroyOnAnimationEnd, with no fade distances behind it.
    record.Str("").Str("").Byte(1);
    auto baseBytes = RecordBytes(base);
    // The base fields follow a class's own fields in a record, so the bytes of a plain marker can
    // serve as the tail.
    record.bytes.insert(record.bytes.end(), baseBytes.begin(), baseBytes.end());

    // Load takes the version from this global and not from the stream, so it has to be set before
    // the call.
    LoadingMapVersion = 1;
    auto stream = StreamOf(record.bytes);
    auto decal = NewEntity<TDecal>();
    decal->Load(*stream);
    // Ending exactly at the end shows that no fade distances were read. Had they been, they would
    // have eaten into the base fields and the name below would be wrong.
    EXPECT_EQ(stream->Pos(), stream->Size());
    EXPECT_EQ(decal->_destroyOnAnimationEnd, 1);
    EXPECT_EQ(decal->_fadeDistanceMin, 0);
    EXPECT_EQ(decal->Name, "after the decal fields");
}

TEST_F(ObjectRecordTest, AFadingDecalStartsInvisibleInAGameOnly)
{
    // The same record is loaded in both modes; the editor keeps the decal visible so that it can
    // be worked on.
    for (int editor : {0, 1}) {
        WorldServices().MapEditorRunning = editor;
        TDecal source;
        // Both distances have to be non-zero, since a 0 in either place turns fading off.
        source._fadeDistanceMin = 10;
        source._fadeDistanceMax = 20;
        EXPECT_EQ(RecordCopy(source)->Alpha, editor == 1 ? 1.0f : 0.0f) << editor;
    }
}

TEST_F(ObjectRecordTest, DamagedLengthsAndForeignPathsAreRefused)
{
    struct Case {
        const char* what;
        std::function<void()> load;
    };
    // Wraps a load so that it runs later, inside EXPECT_THROW. Entity and bytes are captured by
    // value and so outlive the building of the table.
    auto loadInto = [](std::shared_ptr<TEntity> entity, TBytes bytes) {
        return [entity, bytes] {
            auto stream = StreamOf(bytes.bytes);
            entity->Load(*stream);
        };
    };
    // The lengths are checked against what is left of the record. The decal claims 1 << 30 bytes
    // with one present, the overlay has an empty path and then a length of -5, the sound source
    // has two distances and then 50 bytes that do not follow, and the note claims 100 with 5
    // present.
    const Case cases[] = {
        {"decal image path longer than the record", loadInto(NewEntity<TDecal>(), TBytes().Int(1 << 30).Raw("x"))},
        {"negative overlay animation name", loadInto(NewEntity<TParallaxOverlay>(), TBytes().Int(0).Int(-5))},
        {"sound path longer than the record", loadInto(NewEntity<TSoundSource>(), TBytes().Int(1).Int(2).Int(50))},
        {"note text longer than the record", loadInto(NewEntity<TNote>(), TBytes().Int(100).Raw("short"))},
    };
    for (const Case& c : cases) EXPECT_THROW(c.load(), TMapFormatError) << c.what;

    TSoundSource source;
    // An absolute path is well-formed data, so the load does not throw; the path is emptied and
    // the rest of the record is kept.
    source._soundPath = "/etc/passwd";
    EXPECT_EQ(RecordCopy(source)->_soundPath, "");
}

TEST_F(ObjectRecordTest, NotesExistOnlyInTheEditor)
{
    // The note is disposed during its creation, but the caller still receives the object and can
    // look at its state.
    auto inGame = NewEntity<TNote>();
    EXPECT_EQ(inGame->Disposed, 1);
    EXPECT_FALSE(EntityList.Contains(inGame.get()));

    // The flag is looked at when a note is created, so it must be set first; the note made above
    // stays disposed.
    WorldServices().MapEditorRunning = 1;
    auto inEditor = NewEntity<TNote>();
    EXPECT_TRUE(EntityList.Contains(inEditor.get()));
    EXPECT_EQ(inEditor->BoundingBoxWidth, 200);
    EXPECT_EQ(inEditor->BoundingBoxHeight, 100);
}

}  // namespace
