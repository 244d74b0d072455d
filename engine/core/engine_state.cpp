#include "engine/core/engine_state.h"

#include "engine/core/game_engine.h"
#include "engine/core/shader.h"

int TState::Activate()
{
    // Held here so that activating the current state again keeps it alive across the swap.
    const Ref<TState> self = std::static_pointer_cast<TState>(shared_from_this());
    if (GameEngine) {
        if (GameEngine->_state) GameEngine->_state->Deactivate();
        GameEngine->_state = self;
    }
    return 0;
}

int TState::Deactivate()
{
    ShaderEntityList().clear();
    ShaderCache().clear();
    return 0;
}
