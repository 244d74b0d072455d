#pragma once
// Pictures and sounds that every object of a class shares: loaded the first time any object
// asks for them and kept for the rest of the run; a missing one is asked for again next time,
// so content mounted later is still found.
#include <memory>
#include <string>

class TEntity;
class TImage;
class TSound;

std::shared_ptr<TImage> SharedObjectImage(const std::string& path);
std::shared_ptr<TSound> SharedObjectSound(const std::string& path);
// Sets the entity's collision box width and height to its image's size, when it has one.
void SizeCollisionToImage(TEntity& entity);
// Draws the entity's image at its frame with its scale, rotation, alpha and blend mode and no
// tint, then restores the default drawing state.
void DrawObjectFrame(const TEntity& entity);
