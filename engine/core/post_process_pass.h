#pragma once
// The post-processing part of a frame: the world image is copied into the second target,
// then every live shader entity marked post-process draws the current image through its
// shader into the other target, in list order, so each pass reads what the one before left.
class TFrameTargets;

// The world image is in target 0 and the normal map in target 2; width and height are the
// virtual size the targets are drawn over. Returns the target that holds the final image.
int ApplyShaderEntities(TFrameTargets& targets, float width, float height);
