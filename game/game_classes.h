#pragma once
// Registers the gameplay classes with the reflection registry and their world events with the
// send-authority table; called by the start-up in source order, after the network classes.
void RegisterGameClasses();
