/*
 * Compiles a vertex and a fragment shader, links them into one program and hands it its uniform
 * values each time it is activated. Build has to come first, since Activate does nothing until a
 * program exists. The material is kept by pointer and not copied, so changed values take effect at
 * the next Activate and the material must outlive its use here. Compile and link failures leave
 * Build as std::runtime_error with the driver's log as the message.
 */
#include "engine/core/gl_shader_program.h"

#include <GL/glew.h>

#include <stdexcept>
#include <string>

namespace {

std::string InfoLog(GLuint object, bool program)
{
    // The length GL reports includes the closing zero, so the buffer has room for it; a length of
    // 0 means there is no log and gives an empty string.
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        program ? glGetProgramInfoLog(object, length, nullptr, log.data())
                : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

GLuint CompileShader(GLenum kind, const std::string& source)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    // With no length array GL reads up to the closing zero, and it copies the source during the
    // call, so the pointer need not live longer.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is fetched before the shader is deleted, as it goes away with the shader.
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(log);
    }
    return shader;
}

class TGLShaderProgram : public TShaderProgram {
public:
    ~TGLShaderProgram() override
    {
        if (program_) glDeleteProgram(program_);
    }

    void Build(const std::string& vertexSource, const std::string& fragmentSource, TShaderMaterial& material,
               const std::function<void(TShaderMaterial&)>& setup) override
    {
        material_ = &material;
        if (setup) setup(material);
        const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
        GLuint fragment = 0;
        // The vertex shader exists by now and no member holds it, so a failing fragment shader
        // must release it before the error travels on.
        try {
            fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
        } catch (...) {
            glDeleteShader(vertex);
            throw;
        }
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
        // Attached shaders are only marked for deletion here; GL keeps them until the program
        // itself is deleted.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        // After a failed link program_ stays set, which lets the destructor delete it.
        if (!ok) throw std::runtime_error(InfoLog(program_, true));
    }

    void Activate() override
    {
        if (!program_) return;
        // glUniform calls act on the program in use, so this must come before the values are set.
        glUseProgram(program_);
        for (const auto& [name, value] : material_->Values) {
            const GLint at = glGetUniformLocation(program_, name.c_str());
            // GL answers -1 for a name the program does not use, including a uniform the driver
            // removed as unused. Such values are skipped, as are those that do not have one to
            // three components.
            if (at < 0) continue;
            if (value.size() == 1) glUniform1f(at, value[0]);
            if (value.size() == 2) glUniform2f(at, value[0], value[1]);
            if (value.size() == 3) glUniform3f(at, value[0], value[1], value[2]);
        }
        // The frame pipeline binds the world image to unit 0 and the normal map to unit 1.
        for (const auto& [name, renderTexture] : material_->Textures) {
            const GLint at = glGetUniformLocation(program_, name.c_str());
            if (at >= 0) glUniform1i(at, renderTexture == 2 ? 1 : 0);
        }
    }

    void Deactivate() override { glUseProgram(0); }

private:
    GLuint program_ = 0;
    TShaderMaterial* material_ = nullptr;
};

}  // namespace

void UseGLShaderPrograms()
{
    SetShaderProgramFactory([] { return std::make_unique<TGLShaderProgram>(); });
}
