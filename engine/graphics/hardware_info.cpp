/*
 * Asks the current graphics device for its OpenGL texts, extensions and limits, and keeps the
 * answers in static members shared by the whole program. GetInfo has to run first, with a device
 * already current, because DisplayInfo merely logs what is stored and asks the device nothing. The
 * extension flags are 0 or 1, found by searching the stored extension text. Both methods return 0,
 * so the result says nothing about success.
 */
#include "engine/graphics/hardware_info.h"

#include "engine/log.h"
#include "engine/text_format.h"
#include "platform/graphics/graphics_device.h"

#include <cctype>
#include <cstdlib>
#include <vector>

// Until GetInfo has run, the texts are empty and the numbers 0, which reads the same as a driver
// offering none of the features.
std::string THardwareInfo::GLVendor, THardwareInfo::GLRenderer, THardwareInfo::GLVersion, THardwareInfo::GLExtensions;
int THardwareInfo::GLVersionMajor = 0, THardwareInfo::GLVersionMinor = 0;
float THardwareInfo::GLVersionNumber = 0;
int THardwareInfo::VertexBufferObjects = 0, THardwareInfo::TextureCompression = 0,
    THardwareInfo::TextureCompressionS3TC = 0, THardwareInfo::TextureFilterAnisotropic = 0,
    THardwareInfo::Multitexture = 0, THardwareInfo::TextureEnvCombine = 0, THardwareInfo::TextureCubeMap = 0,
    THardwareInfo::DepthTexture = 0, THardwareInfo::VertexProgram = 0, THardwareInfo::FragmentProgram = 0,
    THardwareInfo::ShaderObjects = 0, THardwareInfo::VertexShader = 0, THardwareInfo::FragmentShader = 0,
    THardwareInfo::ShadingLanguage100 = 0, THardwareInfo::FramebufferObject = 0;
int THardwareInfo::MaxTextureUnits = 0, THardwareInfo::MaxTextureSize = 0, THardwareInfo::MaxLights = 0;

namespace {

// These are OpenGL's own enum values, handed to the device unchanged.
constexpr unsigned kMaxTextureUnits = 0x84E2;
constexpr unsigned kMaxTextureSize = 0x0D33;
constexpr unsigned kMaxLights = 0x0D31;

// Leading blanks skipped, then the digits up to the first other character.
int LeadingNumber(const std::string& text)
{
    // Text such as " 12 beta" gives 12. Text that has no digit after its blanks gives 0, so a
    // version beginning with letters counts as 0.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int value = 0;
    // The cast to unsigned char is needed because std::isdigit is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) value = value * 10 + (text[i] - '0');
    return value;
}

int Has(const std::string& name) { return THardwareInfo::GLExtensions.find(name) != std::string::npos ? 1 : 0; }

}  // namespace

int THardwareInfo::GetInfo()
{
    TGraphicsDevice& device = CurrentGraphics();
    GLVendor = device.GLString(TGLText::Vendor);
    GLRenderer = device.GLString(TGLText::Renderer);
    GLVersion = device.GLString(TGLText::Version);
    // A version text "4.6.0 Compatibility" gives major 4 and minor 6, and what follows the second
    // dot is ignored. A missing part counts as 0, so an empty version text is accepted too.
    std::vector<std::string> parts = SplitString(GLVersion, '.', true);
    GLVersionMajor = parts.size() > 0 ? LeadingNumber(parts[0]) : 0;
    GLVersionMinor = parts.size() > 1 ? LeadingNumber(parts[1]) : 0;
    // Joining the two numbers as text puts the minor one behind the decimal point: 3 and 3 become
    // "3.3" and then about 3.3.
    GLVersionNumber = std::strtof((std::to_string(GLVersionMajor) + "." + std::to_string(GLVersionMinor)).c_str(), nullptr);

    // The extension text must be stored before the flags below, since Has searches this member and
    // not the device.
    GLExtensions = device.GLString(TGLText::Extensions);
    VertexBufferObjects = Has("GL_ARB_vertex_buffer_object");
    TextureCompression = Has("GL_ARB_texture_compression");
    TextureCompressionS3TC = Has("GL_EXT_texture_compression_s3tc");
    TextureFilterAnisotropic = Has("GL_EXT_texture_filter_anisotropic");
    Multitexture = Has("GL_ARB_multitexture");
    TextureEnvCombine = Has("GL_EXT_texture_env_combine");
    TextureCubeMap = Has("GL_ARB_texture_cube_map");
    DepthTexture = Has("GL_ARB_depth_texture");
    VertexProgram = Has("GL_ARB_vertex_program");
    FragmentProgram = Has("GL_ARB_fragment_program");
    ShaderObjects = Has("GL_ARB_shader_objects");
    VertexShader = Has("GL_ARB_vertex_shader");
    FragmentShader = Has("GL_ARB_fragment_shader");
    ShadingLanguage100 = Has("GL_ARB_shading_language_100");
    FramebufferObject = Has("GL_EXT_framebuffer_object");
    // Shader objects are of use only with both shader kinds, so after this step a ShaderObjects of
    // 1 also promises VertexShader and FragmentShader. It must follow the lines that set those
    // flags.
    if (VertexShader == 0 || FragmentShader == 0) ShaderObjects = 0;

    MaxTextureUnits = device.GLInteger(kMaxTextureUnits, 0);
    MaxTextureSize = device.GLInteger(kMaxTextureSize, 0);
    MaxLights = device.GLInteger(kMaxLights, 0);
    return 0;
}

int THardwareInfo::DisplayInfo()
{
    // A device change after GetInfo does not show here until GetInfo runs again.
    Log("Hardware Information:", 3);
    Log("", 3);
    Log("Vendor:         " + GLVendor, 3);
    Log("Renderer:       " + GLRenderer, 3);
    Log("OpenGL-Version: " + GLVersion, 3);
    Log("", 3);
    Log("Max Texture Units: " + std::to_string(MaxTextureUnits), 3);
    Log("Max Texture Size:  " + std::to_string(MaxTextureSize), 3);
    Log("Max Lights:        " + std::to_string(MaxLights), 3);
    Log("", 3);
    Log("OpenGL Extensions:", 3);
    std::size_t start = 0;
    for (std::size_t blank = GLExtensions.find(' '); blank != std::string::npos; blank = GLExtensions.find(' ', start)) {
        Log(GLExtensions.substr(start, blank - start), 3);
        start = blank + 1;
    }
    return 0;
}
