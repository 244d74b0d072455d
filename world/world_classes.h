#pragma once
// Registers the world's reflected classes (map, layers, tiles, the entity base) with their
// fields and editor metadata. Safe to call more than once.
void RegisterWorldClasses();
