#pragma once
// What the OpenGL driver offers, read once the window is open and written to the log; the
// engine decides from it whether post-processing can run.
#include <string>

class THardwareInfo {
public:
    static int GetInfo();
    static int DisplayInfo();

    static std::string GLVendor, GLRenderer, GLVersion, GLExtensions;
    static int GLVersionMajor, GLVersionMinor;
    static float GLVersionNumber;
    static int VertexBufferObjects, TextureCompression, TextureCompressionS3TC, TextureFilterAnisotropic,
        Multitexture, TextureEnvCombine, TextureCubeMap, DepthTexture, VertexProgram, FragmentProgram,
        ShaderObjects, VertexShader, FragmentShader, ShadingLanguage100, FramebufferObject;
    static int MaxTextureUnits, MaxTextureSize, MaxLights;
};
