#pragma once
// What several map objects share in drawing and recording their picture.
#include <memory>

class TEntity;
class TImage;
class TStream;

// The entity's image and frame at its position with its scale, rotation, alpha and blend, in a
// grey tint (255: untinted); the drawing state is put back afterwards.
void DrawInGrey(const TEntity& entity, int level);
// The image's URL as a record's text, or an int 0 alone when there is none.
void WriteImageURL(TStream& stream, const std::shared_ptr<TImage>& image);
