#pragma once
// Registers the graphics classes (images, animations, fonts and their INI descriptions) and
// lets INI files hold image fields. Safe to call more than once; needs RegisterIniClasses first.
void RegisterGraphicsClasses();
