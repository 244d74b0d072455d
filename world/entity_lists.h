#pragma once
// The global entity lists. Each tolerates removal and appending while it is walked, so an
// update may dispose its own entity or others.
#include "platform/object_list.h"
#include "world/entity.h"

// Every live entity, in creation order.
extern TObjectList<TEntity> EntityList;
// The entities that projectiles and explosions test.
extern TObjectList<TEntity> HitTargetList;
// The entities drawn this frame, depth-sorted by the map.
extern TObjectList<TEntity> RenderEntityList;
