#pragma once
// Registers the zombie classes, the coin and the barricades with their world-event rows;
// called by RegisterGameClasses.
void RegisterZombieClasses();
