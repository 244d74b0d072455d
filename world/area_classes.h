#pragma once
// Registers the classes of inside areas and entity timing: the inside and outside map
// markers (placeable in the editor and named by map files) and the frame-time rows.
// Safe to call more than once.
void RegisterAreaClasses();
