// Post-processing shaders: the header, the standard uniforms and the cache.
#include "engine/core/shader.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine_test_support.h"
#include "platform/graphics/null_graphics.h"

namespace {

// Compiles nothing: it keeps the fragment source it was given and fails when that source contains
// "broken". Its record is static because the factory makes a new program for each shader and the
// tests have no access to those objects.
class TFakeProgram : public TShaderProgram {
public:
    static inline int builds = 0;
    static inline std::string lastFragment;
    void Build(const std::string&, const std::string& fragment, TShaderMaterial& material,
               const std::function<void(TShaderMaterial&)>& setup) override
    {
        // Counted before the possible failure, so failed builds are included and a repeated
        // attempt would be noticed.
        ++builds;
        lastFragment = fragment;
        // The setup runs before the failure is raised, so an owner's uniforms are set even for a
        // source that then does not compile.
        setup(material);
        if (fragment.find("broken") != std::string::npos) throw std::runtime_error("0:20: syntax error");
    }
    void Activate() override {}
    void Deactivate() override {}
};

class TOwner : public TPostProcessEntity {
public:
    int compiledUniforms = 0;
    // The argument is 1 during a compile and adds nothing when it is 0, so the total tells how
    // many compiles asked this owner for its uniforms.
    void UpdateShaderVariablesInternal(int compiling) override { compiledUniforms += compiling; }
};

class Shaders : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        SetCurrentGraphics(std::make_shared<TNullGraphics>(800, 600));
        // A 320x240 game in an 800x600 window gives a scale of 2.5 both ways, which the uniform
        // test relies on.
        EmulateResolution(320, 240, 0);
        SetShaderProgramFactory([] { return std::make_unique<TFakeProgram>(); });
        ShadersEnabled = 1;
        TFakeProgram::builds = 0;
        VertexShaderSource = "void main() {}\n";
        WriteFile("Bin/Shaders/ripple.glsl", "void main() { gl_FragColor = vec4(1.0); }\n");
        WriteFile("Bin/Shaders/broken.glsl", "broken\n");
    }
    void TearDown() override
    {
        // Cached shaders would be handed to the next test without a build and spoil its count, so
        // the cache is emptied along with the other global settings.
        ShaderCache().clear();
        ShadersEnabled = 0;
        SetShaderProgramFactory(nullptr);
        SetCameraOrigin(0, 0);
        SetCurrentGraphics(nullptr);
        TEngineTest::TearDown();
    }
};

TEST_F(Shaders, TimeBounceIsATriangleWaveOfTenSeconds)
{
    // The value climbs for 5000 ms and falls for the next 5000: 2500 / 5000 = 0.5 on the way up
    // and (10000 - 7500) / 5000 = 0.5 on the way down.
    const std::vector<std::pair<int64_t, float>> cases = {{0, 0}, {2500, 0.5f}, {5000, 1.0f}, {7500, 0.5f}, {10000, 0}};
    for (const auto& [now, value] : cases) EXPECT_FLOAT_EQ(TimeBounce(now), value) << now;
}

TEST_F(Shaders, SourceStartsAfterTheHeaderOnLineTwenty)
{
    const std::string header = shader_header;
    EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 19);
    auto shader = TShader::LoadShader("pak::Bin\\Shaders\\ripple.glsl", nullptr);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(TFakeProgram::lastFragment, header + "void main() { gl_FragColor = vec4(1.0); }\n");
}

TEST_F(Shaders, TwoOwnersShareOneCompileAndOnlyTheFirstGetsItsUniforms)
{
    auto first = std::make_shared<TOwner>();
    auto second = std::make_shared<TOwner>();
    auto a = TShader::LoadShader("pak::Bin\\Shaders\\ripple.glsl", first.get());
    auto b = TShader::LoadShader("pak::Bin\\Shaders\\ripple.glsl", second.get());
    EXPECT_EQ(a, b);
    EXPECT_EQ(TFakeProgram::builds, 1);
    // The second load is answered from the cache, so its owner is never asked for uniforms,
    // although it passed itself in.
    EXPECT_EQ(first->compiledUniforms, 1);
    EXPECT_EQ(first->Shader, a);
    EXPECT_EQ(second->compiledUniforms, 0);
}

TEST_F(Shaders, StandardUniformsInWindowPixels)
{
    SetCameraOrigin(100, 50);
    auto shader = TShader::LoadShader("pak::Bin\\Shaders\\ripple.glsl", nullptr);
    ASSERT_NE(shader, nullptr);
    shader->UpdateVariables();
    const auto& values = shader->_material->Values;
    // Game coordinates are scaled to window pixels: 100 * 2.5 = 250 and 50 * 2.5 = 125.
    EXPECT_EQ(values.at("p_cameraposition"), (std::vector<float>{250, 125}));
    EXPECT_EQ(values.at("p_windowsize"), (std::vector<float>{800, 600}));
    EXPECT_EQ(values.at("p_mapsize"), values.at("p_windowsize")) << "outside the game the map is the window";
    EXPECT_EQ(shader->_material->Textures.at("p_normaltexture"), 2);
}

TEST_F(Shaders, FailedCompileIsLoggedAndStaysCached)
{
    auto shader = TShader::LoadShader("pak::Bin\\Shaders\\broken.glsl", nullptr);
    ASSERT_NE(shader, nullptr);
    // The shader object exists but has no program, so code that uses a loaded shader has to allow
    // for that.
    EXPECT_EQ(shader->_shader, nullptr);
    EXPECT_EQ(TShader::LoadShader("pak::Bin\\Shaders\\broken.glsl", nullptr), shader);
    // The failure is remembered like a success, which keeps a broken file from being compiled
    // again on every load.
    EXPECT_EQ(TFakeProgram::builds, 1);
}

TEST_F(Shaders, NothingWithPostProcessingOff)
{
    // With the switch off the load returns null before building anything, even though the file
    // exists and would compile.
    ShadersEnabled = 0;
    EXPECT_EQ(TShader::LoadShader("pak::Bin\\Shaders\\ripple.glsl", nullptr), nullptr);
    EXPECT_EQ(TFakeProgram::builds, 0);
}

}  // namespace
