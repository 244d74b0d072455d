#pragma once
// Registers the profile's reflected classes (the state base and the profile, whose fields the
// profile file walks). The equipped-item class must be registered before.
void RegisterProfileClasses();
