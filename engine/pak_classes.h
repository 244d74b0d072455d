#pragma once

// Registers the pak archive classes with the class registry; safe to call more than once.
void RegisterPakClasses();
