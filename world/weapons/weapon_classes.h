#pragma once
// Registers the reflected classes of weapons and items. Safe to call more than once.
void RegisterWeaponClasses();
