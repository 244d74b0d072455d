#pragma once
// Game events reach scripts as synchronous calls of the script function named after the event.
// A thread is not called again for an event whose function it is already running, not given
// "OnTick" inside its own tick, and not woken while paused outside its tick.
#include "script/runtime_value.h"

#include <string>
#include <vector>

class TEntity;
class TScriptThread;

// Passes the arguments that are not null, in order, and runs the function to completion.
void InvokeGuarded(TScriptThread& thread, const std::string& event, const std::vector<TRuntimeValue>& arguments);

// Script arguments: an object (null stays null and is then left out), a list of entities.
TRuntimeValue ScriptObject(const Ref<TObject>& object);
TRuntimeValue ScriptEntityList(const std::vector<Ref<TEntity>>& entities);
