#pragma once
// The spawners of cosmetic debris. Each does nothing and returns 0 without an image.
#include <memory>

class TAnimation;
class TImage;
class TSound;

// One casing at (x + random 0-w, y + h), thrown along angle + 90; height -1 drops it from a
// random height up to h, any other value from the ground.
int CreateCasingDecal(float x, float y, float w, float h, int layer, float angle, const std::shared_ptr<TImage>& image,
                      float height, int ignored, const std::shared_ptr<TSound>& sound);
// One body part lying at (x, y) that fades 30 seconds after it is made.
int CreateCorpseDecal(float x, float y, float depth, int layer, const std::shared_ptr<TImage>& image, int frame,
                      int ignored, const std::shared_ptr<TImage>& bloodImage);
// count/2 to count flying body parts with frames from the range's start to end frame.
int CreateGibSplash(float x, float y, float w, float h, int layer, int count, int ignored,
                    const std::shared_ptr<TImage>& image, const std::shared_ptr<TAnimation>& frameRange,
                    const std::shared_ptr<TImage>& bloodImage, float height);
// 1 to count blood splats lying at angle (random when -1), or thrown backwards when fling is 1.
int CreateBloodSplash(float x, float y, float w, float h, int layer, int count, const std::shared_ptr<TImage>& image,
                      float scale, int fling, float angle);
// count one-shot splatter animations (the image's "main") over the area (x .. x + w, y .. y + h),
// drawn over everything on the layer above; they join no pool.
int CreateSplatterCloud(float x, float y, float w, float h, int layer, int count, const std::shared_ptr<TImage>& image);
