#pragma once
// A world entity that owns a post-processing shader. Marked post-process, the frame
// pipeline draws the whole picture through it; otherwise the entity draws its own image
// through it in the map's layer pass. Shader entities are made with NewShaderEntity, which
// also puts them in ShaderEntityList, and leave that list when disposed.
#include "engine/core/shader.h"
#include "world/entity.h"

#include <cstdint>
#include <string>

class TShaderEntity : public TEntity, public TPostProcessEntity {
public:
    TShaderEntity();

    void Render() override;
    void Update() override;
    void Dispose() override;
    virtual void BindShader();
    virtual void UnbindShader();
    // The common uniforms (unless atCompile, when the shader has just set them), then the
    // entity's life time, window position and size, then the subclass's own.
    void UpdateShaderVariablesInternal(int atCompile) override;
    virtual void UpdateShaderVariables() {}

    int32_t Duration = 0;  // ms; 0 lives until disposed
    int64_t StartTime;

protected:
    // Loads the effect's shader as a full-screen pass; an owned shader gives this entity
    // its uniforms when it compiles.
    void UsePostProcessShader(const std::string& path, bool owned);
};

// Makes a shader entity and appends it to EntityList and ShaderEntityList.
void JoinShaderEntityList(const Ref<TShaderEntity>& entity);
template <class T>
Ref<T> NewShaderEntity()
{
    auto entity = NewEntity<T>();
    JoinShaderEntityList(entity);
    return entity;
}

// Window pixels per virtual pixel, across and down.
void WindowScale(float& rx, float& ry);
