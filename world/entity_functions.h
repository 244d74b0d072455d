#pragma once
// Procedural access to entities: thin wrappers that read or write fields or forward to one
// operation. Getters of several values answer through out-arguments in the order the setter
// takes them.
#include "world/entity.h"

#include <memory>

// Adds the offsets without a collision test.
void MoveEntity(TEntity& entity, float dx, float dy, float dz);
void PositionEntity(TEntity& entity, float x, float y, float z);
void GetEntityPosition(const TEntity& entity, float& x, float& y, float& z);
void SetEntityLayerIndex(TEntity& entity, int layerIndex);
int GetEntityLayerIndex(const TEntity& entity);
void SetEntityColor(TEntity& entity, int red, int green, int blue);
void GetEntityColor(const TEntity& entity, int& red, int& green, int& blue);
void SetEntityAlpha(TEntity& entity, float alpha);
float GetEntityAlpha(const TEntity& entity);
void SetEntityBlendMode(TEntity& entity, int blendMode);
int GetEntityBlendMode(const TEntity& entity);
void SetEntityEnabled(TEntity& entity, int enabled);
int GetEntityEnabled(const TEntity& entity);
int CanEntityMoveTo(TEntity& entity, float x, float y);
void SetEntityScale(TEntity& entity, float x, float y);
void GetEntityScale(const TEntity& entity, float& x, float& y);
void SetEntityAngle(TEntity& entity, float angle);
float GetEntityAngle(const TEntity& entity);
void SetEntityParent(TEntity& entity, const std::shared_ptr<TEntity>& parent);
std::shared_ptr<TEntity> GetEntityParent(const TEntity& entity);
void SetEntityImage(TEntity& entity, const std::shared_ptr<TImage>& image);
std::shared_ptr<TImage> GetEntityImage(const TEntity& entity);
void SetEntityFrame(TEntity& entity, int frame);
int GetEntityFrame(const TEntity& entity);
void SetEntityCollision(TEntity& entity, int collisionType);
int GetEntityCollision(const TEntity& entity);
// The box is whole pixels: real arguments are truncated.
void SetEntityCollisionBox(TEntity& entity, float x, float y, float width, float height);
void GetEntityCollisionBox(const TEntity& entity, float& x, float& y, float& width, float& height);
void UpdateEntity(TEntity& entity);
void RenderEntity(TEntity& entity);
void FreeEntity(TEntity& entity);
