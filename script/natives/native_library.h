#pragma once
// The general natives of the script library, one registration function per group. Each
// registers its natives under their script names in a fixed order; the program entry calls
// them once at start-up, and calling one again registers nothing twice.

// Lists, arithmetic with random numbers, conversions between kinds, and text.
void RegisterListNatives();
void RegisterMathNatives();
void RegisterConversionNatives();
void RegisterTextNatives();
// Standard output, dialogs and the local date and time.
void RegisterConsoleNatives();
