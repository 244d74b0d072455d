// Shader entities without a GPU: their uniforms on a stand-in shader program, their life
// times, the low-health heartbeat by a fake clock, the normal-map particles, the reflection
// zone and the records of both.
#include "collision_fixture.h"
#include "engine/core/shader.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/sound/background_music.h"
#include "platform/clock.h"
#include "platform/graphics/null_graphics.h"
#include "world/camera.h"
#include "world/effects/effect_pools.h"
#include "world/effects/particle_decal.h"
#include "world/map.h"
#include "world/map_format.h"
#include "world/shader_fx/low_health_shader.h"
#include "world/shader_fx/normal_map_particles.h"
#include "world/shader_fx/post_process_effects.h"
#include "world/shader_fx/reflection_zone.h"
#include "world/shader_fx/shader_fx_classes.h"
#include "world/shader_fx/shader_fx_services.h"
#include "world_test_support.h"

#include <algorithm>

namespace {

// Takes the place of a compiled GPU program. Build ignores both source strings and only runs the
// setup callback, so the uniforms an effect sets end up in the material's Values, where the
// fixture's Uniform() reads them back.
class TStandInProgram : public TShaderProgram {
public:
    void Build(const std::string&, const std::string&, TShaderMaterial& material,
               const std::function<void(TShaderMaterial&)>& setup) override
    {
        // Must run inside Build: it is how the first owner of a shader gets its uniforms at
        // compile time, which the ripple test reads before any update.
        setup(material);
    }
    void Activate() override {}
    void Deactivate() override {}
};

class ShaderFxTest : public WorldTest {
protected:
    // The program factory and ShadersEnabled have to be in place before a test makes its first
    // entity, because an effect made with shaders disabled keeps a null Shader for Uniform() to
    // trip over.
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterShaderEffectClasses();
        // The lambda reads the fixture's field on each call, so time stands still until a test
        // adds to now.
        SetClockSource([this] { return now; });
        // An 800 x 600 window showing a 320 x 240 game: 2.5 window pixels per game pixel.
        SetCurrentGraphics(std::make_shared<TNullGraphics>(800, 600));
        EmulateResolution(320, 240, 0);
        SetShaderProgramFactory([] { return std::make_unique<TStandInProgram>(); });
        ShadersEnabled = 1;
        ShaderEffectServices() = TShaderEffectServices();
        BGMEffectScale = 1;
        ResetCamera();
    }
    // The entity list, shader cache, services, music scale and clock are global, so each is put
    // back here and nothing carries over to the next test.
    void TearDown() override
    {
        WorldTest::TearDown();
        ShaderEntityList().clear();
        // A shader left in the cache would spare the next test its compile, and with it the setup
        // call that fills the first owner's uniforms.
        ShaderCache().clear();
        ShadersEnabled = 0;
        SetShaderProgramFactory(nullptr);
        ShaderEffectServices() = TShaderEffectServices();
        BGMEffectScale = 1;
        ResetCamera();
        SetCurrentGraphics(nullptr);
        // The clock lambda holds this fixture's address, so it has to go before the fixture is
        // destroyed.
        SetClockSource(nullptr);
    }

    // Gives an empty vector for a uniform that was never set, which keeps "not set" apart from a
    // value of zero. The entity needs a Shader. Entities of one shader path share the material, so
    // this returns whatever was written last, by any of them.
    static std::vector<float> Uniform(const TShaderEntity& entity, const std::string& name)
    {
        const auto& values = entity.Shader->_material->Values;
        auto found = values.find(name);
        return found == values.end() ? std::vector<float>() : found->second;
    }

    // Compares addresses, so another entity of the same type in the list does not count as a
    // match.
    static bool InShaderList(const TShaderEntity& entity)
    {
        const TPostProcessEntity* self = &entity;
        const auto& list = ShaderEntityList();
        return std::any_of(list.begin(), list.end(), [self](const auto& e) { return e.get() == self; });
    }

    // Milliseconds: adding 1500 after an entity is made reads as 1.5 in its p_lifetimer.
    int64_t now = 100000;
};

TEST_F(ShaderFxTest, ShaderEntitiesLiveForTheirDuration)
{
    struct Case {
        int32_t duration;
        int64_t elapsed;
        bool disposed;
    };
    // A duration of 0 means no time limit. Otherwise the entity outlives its exact duration and
    // goes one millisecond later: 500 of 500 lives, 501 of 500 is disposed.
    const Case cases[] = {{0, 1000000, false}, {500, 500, false}, {500, 501, true}};
    for (const Case& c : cases) {
        auto entity = NewShaderEntity<TBloomShaderEntity>();
        entity->Duration = c.duration;
        now += c.elapsed;
        entity->Update();
        EXPECT_EQ(entity->Disposed == 1, c.disposed) << c.duration << " ms after " << c.elapsed;
        EXPECT_EQ(InShaderList(*entity), !c.disposed);
        EXPECT_EQ(EntityList.Contains(entity.get()), !c.disposed);
        // Removes the survivors before the next case. For the last case it is a second Dispose,
        // since Update has already disposed that entity.
        entity->Dispose();
    }
}

TEST_F(ShaderFxTest, EntityUniformsGiveItsPlaceInWindowPixelsFromTheBottom)
{
    // Worked through: the camera at (10, 4) puts the entity at (30, 16) on the game screen, which
    // is (75, 40) in window pixels at 2.5 each. Shader coordinates count from the bottom, so y
    // becomes 600 - 40 = 560. The size 16 x 8 becomes 40 x 20, with no flip.
    CameraRenderX = 10;
    CameraRenderY = 4;
    auto entity = NewShaderEntity<TReflectionShaderEntity>();
    entity->X = 40;
    entity->Y = 20;
    entity->BoundingBoxWidth = 16;
    entity->BoundingBoxHeight = 8;
    now += 1500;
    entity->UpdateShaderVariablesInternal(0);
    EXPECT_EQ(Uniform(*entity, "p_lifetimer"), std::vector<float>{1.5f});
    EXPECT_EQ(Uniform(*entity, "p_position"), (std::vector<float>{75.0f, 600.0f - 40.0f}));
    EXPECT_EQ(Uniform(*entity, "p_size"), (std::vector<float>{40.0f, 20.0f}));
    EXPECT_EQ(Uniform(*entity, "p_windowsize"), (std::vector<float>{800.0f, 600.0f})) << "the common uniforms too";
}

TEST_F(ShaderFxTest, EffectsLoadTheirShadersAsFullScreenPasses)
{
    // This first entity triggers the compile, so its uniforms can be read without calling
    // UpdateShaderVariablesInternal.
    auto ripple = NewShaderEntity<TRippleShaderEntity>();
    // The first owner gets its own uniforms while the shader compiles.
    EXPECT_EQ(Uniform(*ripple, "p_shockparams"), (std::vector<float>{10.0f, 0.5f, 0.12f}));
    EXPECT_EQ(Uniform(*ripple, "p_intensity"), std::vector<float>{0.5f});
    EXPECT_EQ(ripple->PostProcess, 1);

    auto second = NewShaderEntity<TRippleShaderEntity>();
    EXPECT_EQ(second->Shader, ripple->Shader) << "one compile per path";
    second->Intensity = 0.25f;
    // The shader is already compiled and no setup runs for the second ripple, so its Intensity
    // reaches the shared material only through this call, overwriting the 0.5 of the first.
    second->UpdateShaderVariablesInternal(0);
    EXPECT_EQ(Uniform(*second, "p_intensity"), std::vector<float>{0.25f});

    auto filter = NewShaderEntity<THL2XShaderEntity>();
    EXPECT_TRUE(Uniform(*filter, "p_factor").empty()) << "the filter's shader has no owner at compile time";
    filter->UpdateShaderVariablesInternal(0);
    EXPECT_EQ(Uniform(*filter, "p_factor"), std::vector<float>{2.0f}) << "800 / 320 - 0.5";
    EXPECT_TRUE(filter->IsSmoothingFilter());

    // One entry for the path, although two ripples were made from it.
    EXPECT_EQ(ShaderCache().count("pak::Bin\\shaders\\Postprocess\\ripple.glsl"), 1u);
    EXPECT_EQ(ShaderCache().count("pak::Bin\\shaders\\Postprocess\\hl2x.glsl"), 1u);
}

TEST_F(ShaderFxTest, SmoothingFactorIsWindowPerGamePixelLessAHalf)
{
    // 800 / 320 is 2.5 and 640 / 320 is 2, each less 0.5. With a game width of 0 the ratio counts
    // as 1, which leaves 0.5.
    EXPECT_FLOAT_EQ(SmoothingFactor(800, 320), 2.0f);
    EXPECT_FLOAT_EQ(SmoothingFactor(640, 320), 1.5f);
    EXPECT_FLOAT_EQ(SmoothingFactor(640, 0), 0.5f) << "no game width: unscaled, no division by zero";
}

TEST_F(ShaderFxTest, TheEngineHookMakesOneSmoothingFilter)
{
    // The hook can be unset, so the assert ends the test before the call below would use an empty
    // one.
    ASSERT_TRUE(CreateSmoothingFilter);
    CreateSmoothingFilter();
    ASSERT_EQ(ShaderEntityList().size(), 1u);
    EXPECT_TRUE(ShaderEntityList().front()->IsSmoothingFilter());
}

TEST_F(ShaderFxTest, HeartbeatIntervalRunsFrom400To1500Milliseconds)
{
    struct Case {
        float health, maximum;
        int32_t interval;
    };
    // The interval climbs in a straight line from 400 at no health to 1500 at 30 %. For 15 % that
    // is 400 + 1100 * 0.5 = 950, and for 29 % it is 400 + 1100 * 29 / 30 = 1463 in whole
    // milliseconds. Negative health is held at the 400 end.
    const Case cases[] = {
        {0, 100, 400}, {15, 100, 950}, {29, 100, 1463}, {30, 100, 1500},
        // No positive maximum to measure by (and below nothing): the fastest beat, never a division by zero.
        {-5, 0, 400}, {10, 0, 400}, {-10, 100, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeartbeatInterval(c.health, c.maximum), c.interval) << c.health << " of " << c.maximum;
}

TEST_F(ShaderFxTest, LowHealthFollowsTheLocalAvatar)
{
    struct Case {
        const char* what;
        std::optional<TAvatarHealth> avatar;
        float startIntensity;
        float target, intensity;
        bool heartbeat;
    };
    // Intensity moves 0.01 per update towards its target, which is 1 below 30 % health or without
    // an avatar and 0 from 30 % up. So 1.0 becomes 0.99 and 0.5 becomes 0.51, while 0.005 stops at
    // 0 and 1.0 stays at 1.
    const Case cases[] = {
        {"29 % health: the effect is wanted and the heart beats", TAvatarHealth{29, 100}, 1.0f, 1, 1.0f, true},
        {"30 % health: the effect fades", TAvatarHealth{30, 100}, 1.0f, 0, 0.99f, false},
        {"fading never goes below nothing", TAvatarHealth{80, 100}, 0.005f, 0, 0.0f, false},
        {"no avatar: the effect grows, without a heartbeat", std::nullopt, 0.5f, 1, 0.51f, false},
        {"a dead maximum does not divide by zero", TAvatarHealth{-1, 0}, 1.0f, 1, 1.0f, true},
    };
    for (const Case& c : cases) {
        // The effect asks for the avatar's health through this service, so each case swaps it
        // before making its entity.
        ShaderEffectServices().LocalAvatarHealth = [&c] { return c.avatar; };
        auto entity = NewShaderEntity<TLowHealthShaderEntity>();
        entity->_intensity = c.startIntensity;
        // The beat timer starts at the entity's creation time. Ten milliseconds put the clock past
        // it, so the first update may beat at once if the health is low.
        now += 10;
        entity->UpdateShaderVariablesInternal(0);
        EXPECT_FLOAT_EQ(entity->_targetIntensity, c.target) << c.what;
        EXPECT_NEAR(entity->_intensity, c.intensity, 1e-6) << c.what;
        EXPECT_NEAR(Uniform(*entity, "p_intensity").at(0), c.intensity, 1e-6) << c.what;
        // The music scale is the complement of the effect: at full strength it drops to 0, and a
        // faded effect gives the music back.
        EXPECT_NEAR(BGMEffectScale, 1 - c.intensity, 1e-6) << c.what;
        if (c.heartbeat) {
            const float health = c.avatar->Health, maximum = c.avatar->MaximumHealth;
            EXPECT_EQ(entity->_heartbeatTimer, now + HeartbeatInterval(health, maximum)) << c.what;
            // The beat sets the flash to 1 and the same update already takes off one step of 0.02.
            EXPECT_FLOAT_EQ(entity->_redIntensity, 0.98f) << c.what << ": the flash, one frame faded";
        } else {
            // Without a beat the timer still holds the creation time, ten milliseconds back.
            EXPECT_EQ(entity->_heartbeatTimer, now - 10) << c.what;
            EXPECT_FLOAT_EQ(entity->_redIntensity, 0.0f) << c.what;
        }
        entity->Dispose();
    }
}

TEST_F(ShaderFxTest, HeartbeatWaitsForItsTimerAndTheRedFlashFadesOverFiftyFrames)
{
    // Zero health gives the shortest interval, 400 ms.
    ShaderEffectServices().LocalAvatarHealth = [] { return TAvatarHealth{0, 100}; };
    auto entity = NewShaderEntity<TLowHealthShaderEntity>();
    now += 1;
    entity->UpdateShaderVariablesInternal(0);
    const int64_t nextBeat = entity->_heartbeatTimer;
    EXPECT_EQ(nextBeat, now + 400);
    // The clock does not move in this loop, so the flash fades by updates and not by time.
    // Together with the update above these are 50 steps of 0.02, which bring it from 1 to 0.
    for (int frame = 1; frame < 50; ++frame) entity->UpdateShaderVariablesInternal(0);
    EXPECT_EQ(entity->_heartbeatTimer, nextBeat) << "no beat before its time";
    // The uniform is written before the fade step, so after the fiftieth update it still shows
    // 0.02 while the field is already at 0.
    EXPECT_NEAR(Uniform(*entity, "p_red_intensity").at(0), 0.02f, 1e-5);
    EXPECT_NEAR(entity->_redIntensity, 0.0f, 1e-5);
    now = nextBeat + 1;
    entity->UpdateShaderVariablesInternal(0);
    // The next beat counts from the update that noticed the last one, not from its planned time:
    // here nextBeat + 401.
    EXPECT_EQ(entity->_heartbeatTimer, now + 400);
}

TEST_F(ShaderFxTest, WithoutPostProcessingEntitiesLiveButSetNothing)
{
    // Has to come before the entities are made, since they decide at creation whether to load a
    // shader. Uniform() cannot be used in this test because Shader stays null.
    ShadersEnabled = 0;
    ShaderEffectServices().LocalAvatarHealth = [] { return TAvatarHealth{1, 100}; };
    auto lowHealth = NewShaderEntity<TLowHealthShaderEntity>();
    auto ripple = NewShaderEntity<TRippleShaderEntity>();
    EXPECT_EQ(lowHealth->Shader, nullptr);
    EXPECT_EQ(ripple->Shader, nullptr);
    const int64_t beat = lowHealth->_heartbeatTimer;
    // With 1 % health this would be long enough for a beat, so an unmoved timer shows that the
    // update left the effect's state alone.
    now += 5000;
    lowHealth->UpdateShaderVariablesInternal(0);
    lowHealth->Update();
    EXPECT_EQ(lowHealth->_heartbeatTimer, beat);
    EXPECT_FLOAT_EQ(BGMEffectScale, 1.0f) << "the music is not lowered";
    EXPECT_EQ(lowHealth->Disposed, 0);
}

TEST_F(ShaderFxTest, RippleParticlesGrowAndStayOutOfThePool)
{
    const float scales[] = {1.0f, 0.5f};
    for (float scale : scales) {
        // The previous pass runs only its second particle to the end. The first would still be in
        // EntityList and spoil the count.
        DisposeAllEntities();
        // The call returns null even though it makes particles, so they have to be collected from
        // EntityList.
        EXPECT_EQ(CreateRippleEffect(50, 60, 2, 0, 0, scale), nullptr);
        std::vector<std::shared_ptr<TParticleDecal>> particles;
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
            if (auto p = std::dynamic_pointer_cast<TParticleDecal>(e)) particles.push_back(p);
        });
        ASSERT_EQ(particles.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const auto& p = particles[i];
            const float n = static_cast<float>(i + 1);
            // Particle n runs from 0.1n to 2n, times the scale. The second goes from 0.2 to 4, so
            // after 250 of its 500 ms it stands at 2.1 times the scale.
            EXPECT_FLOAT_EQ(p->StartScale, 0.1f * n * scale);
            EXPECT_FLOAT_EQ(p->EndScale, 2.0f * n * scale);
            EXPECT_EQ(p->Duration, 500);
            EXPECT_EQ(p->HasNormalMap, 1);
            EXPECT_EQ(p->Image, nullptr) << "only the normal-map pass shows it";
            EXPECT_EQ(p->LayerIndex, 2);
            EXPECT_FLOAT_EQ(p->StartAlpha, 1.0f);
            EXPECT_FLOAT_EQ(p->EndAlpha, 0.0f);
            EXPECT_FLOAT_EQ(p->EndX, 50);
            EXPECT_FLOAT_EQ(p->EndY, 60);
            EXPECT_FALSE(ParticleDecalList.Contains(p.get()));
        }
        now += 250;
        particles[1]->Update();
        EXPECT_FLOAT_EQ(particles[1]->ScaleX, (0.2f + 4.0f) / 2 * scale) << "half way";
        // 250 + 251 = 501 ms, the first millisecond past the duration.
        now += 251;
        particles[1]->Update();
        EXPECT_EQ(particles[1]->Disposed, 1);
    }
}

TEST_F(ShaderFxTest, HeatHazeDriftsUpTurnsAndFades)
{
    // Drift, scale and rotation are checked as ranges, over twenty particles, since they need not
    // be the same from one call to the next.
    for (int i = 0; i < 20; ++i) {
        auto p = CreateHeatHazeParticle(10, 100, 1, 0.5f);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->StartY, 100);
        EXPECT_GE(p->EndY, 100 - 32);
        EXPECT_LE(p->EndY, 100 - 16);
        EXPECT_FLOAT_EQ(p->EndX, 10);
        EXPECT_GE(p->StartScale, 0.7f);
        EXPECT_LE(p->StartScale, 1.1f);
        EXPECT_GE(p->EndScale, 0.3f);
        EXPECT_LE(p->EndScale, 0.7f);
        EXPECT_GE(p->StartRotation, 0);
        EXPECT_LE(p->EndRotation, 360);
        EXPECT_EQ(p->Duration, 1000);
        EXPECT_FALSE(ParticleDecalList.Contains(p.get()));
    }
    // Made directly, not through NewShaderEntity, so it is the constructor that leaves the marker
    // invisible.
    THeatHazeShaderEntity marker;
    EXPECT_EQ(marker.Visible, 0);
}

class ReflectionZoneTest : public ShaderFxTest {
protected:
    // Saves the zone and loads the bytes into a new one. The stream has to go back to 0 because
    // Save leaves it at the end. Load must then use up exactly what Save wrote, or whatever
    // follows the zone in a longer stream would be read from the wrong place.
    static std::shared_ptr<TReflectionZone> LoadedCopy(const TReflectionZone& source)
    {
        auto stream = StreamOf({});
        source.Save(*stream);
        stream->Seek(0);
        auto zone = NewEntity<TReflectionZone>();
        zone->Load(*stream);
        EXPECT_EQ(stream->Pos(), stream->Size());
        return zone;
    }
};

TEST_F(ReflectionZoneTest, InPlayItNeitherShowsNorCollidesNorBlocks)
{
    TReflectionZone made;
    EXPECT_EQ(made.Collision, 0);
    EXPECT_EQ(made.IsSolid, 0);
    EXPECT_EQ(made.EditorName, "Reflection Zone");

    struct Case {
        int editor;
        int visible, collision, pathBlocker;
    };
    // In play, loading overrides the stored state: hidden, collision -1 and no path blocking, even
    // though the source is solid. In the editor the same record loads visible, with collision 0
    // and blocking paths.
    const Case cases[] = {{0, 0, -1, 0}, {1, 1, 0, 1}};
    for (const Case& c : cases) {
        // Set before the zone is made and loaded, since the result depends on it.
        WorldServices().MapEditorRunning = c.editor;
        TReflectionZone source;
        source.IsSolid = 1;
        source.X = 32;
        source.Name = "Pond";
        auto zone = LoadedCopy(source);
        EXPECT_EQ(zone->Name, "Pond");
        EXPECT_FLOAT_EQ(zone->X, 32);
        EXPECT_EQ(zone->Visible, c.visible) << "editor " << c.editor;
        EXPECT_EQ(zone->Collision, c.collision) << "editor " << c.editor;
        EXPECT_EQ(zone->PathBlocker, c.pathBlocker) << "editor " << c.editor;
    }
}

TEST_F(ReflectionZoneTest, DrawsItsImageOnlyInTheEditor)
{
    // The driver name is global, so it is put back on the last line. The checks in between are
    // EXPECTs, which do not end the test early.
    const std::string savedDriver = GraphicsDriverName;
    GraphicsDriverName = "opengl";
    auto device = std::make_shared<TRecordingGraphics>(320, 240);
    SetCurrentGraphics(device);
    TReflectionZone zone;
    zone.Image = CollisionTileset();
    for (int editor : {0, 1}) {
        WorldServices().MapEditorRunning = editor;
        // The recorder keeps adding calls, so without this the second pass would also count those
        // of the first.
        device->Calls.clear();
        zone.Render();
        const auto images = std::count_if(device->Calls.begin(), device->Calls.end(),
                                          [](const TDrawCall& call) { return call.Kind == TDrawKind::Image; });
        EXPECT_EQ(images, editor) << "editor " << editor;
    }
    GraphicsDriverName = savedDriver;
}

TEST_F(ReflectionZoneTest, KeepsItsReflectionAtItsPlaceAndTakesItAlong)
{
    auto zone = NewEntity<TReflectionZone>();
    // The reflection is placed on whole pixels with the fraction dropped, not rounded: 64.7
    // becomes 64.
    zone->X = 64.7f;
    zone->Y = 32.2f;
    WorldServices().ServerFlag = 1;
    zone->Update();
    EXPECT_EQ(zone->_reflectionEntity, nullptr) << "a server makes none";

    WorldServices().ServerFlag = 0;
    zone->Update();
    // This extra reference keeps the reflection alive for the checks after the zone has been
    // disposed and has let go of its own.
    auto reflection = zone->_reflectionEntity;
    ASSERT_NE(reflection, nullptr);
    EXPECT_FLOAT_EQ(reflection->X, 64);
    EXPECT_FLOAT_EQ(reflection->Y, 32);
    EXPECT_TRUE(InShaderList(*reflection));

    zone->X = 80;
    zone->BoundingBoxWidth = 48;
    zone->BoundingBoxHeight = 24;
    // The checks below read the pointer taken earlier, so the zone has to move its existing
    // reflection and not make another.
    zone->Update();
    EXPECT_FLOAT_EQ(reflection->X, 80);
    EXPECT_EQ(reflection->BoundingBoxWidth, 48);
    EXPECT_EQ(reflection->BoundingBoxHeight, 24);

    zone->Dispose();
    EXPECT_EQ(zone->_reflectionEntity, nullptr);
    EXPECT_EQ(reflection->Disposed, 1);
    EXPECT_FALSE(InShaderList(*reflection));
}

TEST_F(ReflectionZoneTest, ShaderEntitiesStoreOnlyTheEntityRecord)
{
    TRippleShaderEntity ripple;
    ripple.Name = "Boom";
    ripple.X = 5;
    // Differs from the default of 0.5. Intensity is not part of the record, so the bytes still
    // have to match those of a plain entity.
    ripple.Intensity = 0.9f;
    TTestMarker plain;
    plain.Name = "Boom";
    plain.X = 5;
    // The boxes belong to the entity record, so they are made equal to leave the type as the only
    // difference.
    plain.CollisionBoxWidth = ripple.CollisionBoxWidth;
    plain.CollisionBoxHeight = ripple.CollisionBoxHeight;
    plain.BoundingBoxWidth = ripple.BoundingBoxWidth;
    plain.BoundingBoxHeight = ripple.BoundingBoxHeight;
    auto rippleStream = StreamOf({});
    auto plainStream = StreamOf({});
    ripple.Save(*rippleStream);
    plain.Save(*plainStream);
    EXPECT_EQ(BytesOf(*rippleStream), BytesOf(*plainStream));
}

TEST_F(ReflectionZoneTest, ADamagedRecordIsRefusedWhateverItsLengthsSay)
{
    TReflectionZone source;
    source.Name = "Pond";
    auto stream = StreamOf({});
    source.Save(*stream);
    std::vector<uint8_t> bytes = BytesOf(*stream);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> huge = bytes;
    huge[0] = huge[1] = huge[2] = 0xFF;  // the name's length
    // Two ways for the data to run out: the record ends early, or a length asks for more than
    // follows. Load has to throw for both and not return a half-read zone.
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)},
        {"a name longer than the record", huge},
    };
    for (const Case& c : cases) {
        auto zone = NewEntity<TReflectionZone>();
        auto damaged = StreamOf(c.bytes);
        EXPECT_ANY_THROW(zone->Load(*damaged)) << c.what;
    }
}

TEST_F(ReflectionZoneTest, AMapKeepsItsReflectionZone)
{
    TMap map;
    map.AddLayer(std::make_shared<TMapLayer>());
    map.Layers[0]->Resize(4, 4);
    auto zone = NewEntity<TReflectionZone>();
    zone->X = 16;
    zone->Y = 24;
    zone->BoundingBoxWidth = 32;
    zone->BoundingBoxHeight = 8;
    auto saved = StreamOf({});
    ASSERT_EQ(map.Save(*saved), 1);
    // Clears the original zone, so the single one found after loading can only come from the
    // stream.
    DisposeAllEntities();

    saved->Seek(0);
    TMap loaded;
    ASSERT_EQ(loaded.Load(*saved), 1);
    std::vector<std::shared_ptr<TReflectionZone>> zones;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (auto z = std::dynamic_pointer_cast<TReflectionZone>(e)) zones.push_back(z);
    });
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_FLOAT_EQ(zones[0]->X, 16);
    EXPECT_FLOAT_EQ(zones[0]->Y, 24);
    EXPECT_EQ(zones[0]->BoundingBoxWidth, 32);
    // The editor flag is not set here, so the zone comes back hidden, as in play.
    EXPECT_EQ(zones[0]->Visible, 0);
    map.Dispose();
    loaded.Dispose();
}

}  // namespace
