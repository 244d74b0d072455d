/*
 * Gives shader entities their uniforms, draws those that are not full-screen, and removes them
 * from the shared list at the end. A subclass that calls UsePostProcessShader is skipped by Render
 * and left to the frame pipeline; any other is drawn between BindShader and UnbindShader. Both
 * ways meet in UpdateShaderVariablesInternal, which measures life time from the StartTime taken at
 * construction.
 */
#include "world/shader_fx/shader_entity.h"

#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "world/camera.h"

#include <algorithm>

void WindowScale(float& rx, float& ry)
{
    const float width = static_cast<float>(CurrentGraphics().Width());
    const float height = static_cast<float>(CurrentGraphics().Height());
    // A 1920 pixel window over 640 virtual pixels gives 3. A virtual size of 0 gives 1 instead of
    // dividing by zero.
    rx = GraphicsWidth() > 0 ? width / static_cast<float>(GraphicsWidth()) : 1.0f;
    ry = GraphicsHeight() > 0 ? height / static_cast<float>(GraphicsHeight()) : 1.0f;
}

TShaderEntity::TShaderEntity() : StartTime(MilliSecs())
{
    PostProcess = 0;
    static const auto image = LoadINIImage("pak::Bin\\Graphics\\Objects\\Shaders\\Default.ini");
    Image = image;
    if (image) {
        CollisionBoxWidth = BoundingBoxWidth = image->Width;
        CollisionBoxHeight = BoundingBoxHeight = image->Height;
    }
}

void JoinShaderEntityList(const Ref<TShaderEntity>& entity) { ShaderEntityList().push_back(entity); }

void TShaderEntity::UsePostProcessShader(const std::string& path, bool owned)
{
    PostProcess = 1;
    Shader = TShader::LoadShader(path, owned ? this : nullptr);
}

void TShaderEntity::Render()
{
    if (PostProcess == 1 || !Shader) return;
    // The 0 says this is not a compile, so the shader's common uniforms are refreshed too.
    UpdateShaderVariablesInternal(0);
    BindShader();
    TEntity::Render();
    UnbindShader();
}

void TShaderEntity::Update()
{
    // The limit itself still counts as alive: a Duration of 500 ends at the first update after
    // more than 500 ms.
    if (Duration != 0 && MilliSecs() - StartTime > Duration) Dispose();
}

void TShaderEntity::Dispose()
{
    auto& list = ShaderEntityList();
    // With two base classes, the post-process part can have another address than the entity, so
    // the pointer is converted before it is compared.
    const TPostProcessEntity* self = this;
    list.erase(std::remove_if(list.begin(), list.end(), [self](const auto& e) { return e.get() == self; }),
               list.end());
    TEntity::Dispose();
}

void TShaderEntity::BindShader()
{
    if (Shader) Shader->Bind();
}

void TShaderEntity::UnbindShader()
{
    if (Shader) Shader->Unbind();
}

void TShaderEntity::UpdateShaderVariablesInternal(int atCompile)
{
    if (!ShadersEnabled || !Shader) return;
    if (atCompile == 0) Shader->UpdateVariables();
    // A shader that never compiled (a server, a failed build) has nothing to set.
    if (!Shader->_material) return;
    float rx = 1, ry = 1;
    WindowScale(rx, ry);
    const float windowHeight = static_cast<float>(CurrentGraphics().Height());
    TShaderMaterial& material = *Shader->_material;
    material.SetFloat("p_lifetimer", static_cast<float>(MilliSecs() - StartTime) / 1000.0f);
    // The vertical position is measured from the bottom of the window: 100 virtual pixels below
    // the camera's top at scale 3 in a 1080 pixel window gives 1080 - 300 = 780.
    material.SetVector2("p_position", (X - CameraRenderX) * rx, windowHeight - (Y - CameraRenderY) * ry);
    material.SetVector2("p_size", static_cast<float>(BoundingBoxWidth) * rx, static_cast<float>(BoundingBoxHeight) * ry);
    UpdateShaderVariables();
}
