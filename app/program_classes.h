#pragma once
// Every reflected class of the program, registered in source order: the start-up's hook, and
// what the fuzzing harnesses register so they accept exactly the classes the game accepts.
void RegisterProgramClasses();
