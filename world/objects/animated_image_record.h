#pragma once
// The head of the records of overlays and decals: the image path (a str of length 0 without an
// image, which keeps the class's default image) and the name of the animation to play.
#include <memory>

class TAnimation;
class TEntity;
class TStream;

void WriteAnimatedImage(TStream& stream, const TEntity& entity, const TAnimation* animation);
// Reads both; the animation is the entity's image's animation of that name, or none.
std::shared_ptr<TAnimation> ReadAnimatedImage(TStream& stream, TEntity& entity);
// Whether the running animation is not the default one, so the default should start.
bool DefaultAnimationNotRunning(const TEntity& entity, const TAnimation* defaultAnimation);
