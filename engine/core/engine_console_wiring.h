#pragma once
// Puts the engine's own console, key bindings and polled input behind its services, lets
// the console reach the engine, and feeds the game window's keys and buttons to the input.
void UseEngineConsoleAndInput();
