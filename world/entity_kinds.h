#pragma once
// The members of EntityList of one kind, in list order: loops that look for a few kinds of
// entity among many (the targets of zombies, barricades) walk these instead of the whole list.
// A view is made again once the list has changed since it was made, so the test must depend
// on nothing but the entity's class.
#include "world/entity.h"

#include <vector>

using TEntityKindTest = bool (*)(const TEntity& entity);

// Valid until EntityList changes: a caller walking it must not add, remove or dispose of
// entities meanwhile.
const std::vector<TEntity*>& EntitiesOfKind(TEntityKindTest test);
