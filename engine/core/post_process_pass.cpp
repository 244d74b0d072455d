/*
 * Ping-pongs the frame between targets 0 and 1, where current is the target about to be written
 * and next the one being read.
 */
#include "engine/core/post_process_pass.h"

#include "engine/core/frame_targets.h"
#include "engine/core/shader.h"

int ApplyShaderEntities(TFrameTargets& targets, float width, float height)
{
    targets.Unbind();
    targets.Bind(1);
    targets.Draw(0, width, height);
    // A copy, so entities that create or drop shader entities do not disturb the walk.
    const auto entities = ShaderEntityList();
    int current = 0;
    for (const auto& entity : entities) {
        if (!entity->PostProcess || !entity->Shader) continue;
        const int next = (current + 1) % 2;
        // Set before UpdateVariables, which passes this index on as p_rendertexture.
        CurrentRenderTexture = next;
        targets.Bind(current);
        entity->Shader->UpdateVariables();
        entity->UpdateShaderVariablesInternal(0);
        entity->Shader->Bind();
        targets.BindTexture(next, 0);
        targets.BindTexture(2, 1);
        targets.Draw(next, width, height);
        entity->Shader->Unbind();
        current = next;
    }
    targets.Unbind();
    // Names the target written last: 1 with no effects, where the copy lies, 0 after one effect, 1
    // after two.
    return (current + 1) % 2;
}
