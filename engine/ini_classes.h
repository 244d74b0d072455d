#pragma once
// Registers the INI classes (TINIFile, TGameINIFile) with the class registry. Safe to call
// more than once.
void RegisterIniClasses();
