#pragma once
// Registers TSound with the class registry and as the INI resource kind of sound fields, so a
// definition's sound paths (a weapon's "Sounds:Fire") load with LoadSound and the field's
// "flags" metadata. Safe to call more than once.
void RegisterSoundClasses();
