#pragma once
// The shipped content folder of a test with the script natives and the session's services a
// map and its game mode need; and the entities of one class. A fixture calls Enter before its
// base's SetUp and Leave after its base's TearDown.
#include "game_test_support.h"
#include "net/session_wiring.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_session_services.h"
#include "script/natives/script_natives.h"
#include "script/virtual_machine.h"
#include "world/entity_lists.h"

#include <memory>
#include <string>
#include <vector>

class TShippedGame {
public:
    void Enter()
    {
        folder_ = std::make_unique<TShippedContentFolder>();
        RegisterScriptNatives();
    }
    // After the in-game state exists.
    static void Wire()
    {
        NativeGameState().InGame = InGameState;
        WireSessionServices();
    }
    static void Unwire()
    {
        NativeSessionServices() = TNativeSessionServices();
        NativeGameState().InGame = nullptr;
    }
    void Leave()
    {
        while (!TVirtualMachine::Processes().empty())
            TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        folder_.reset();
    }

private:
    std::unique_ptr<TShippedContentFolder> folder_;
};

template <class T>
std::vector<std::shared_ptr<T>> EntitiesOf()
{
    std::vector<std::shared_ptr<T>> found;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (auto typed = std::dynamic_pointer_cast<T>(e)) found.push_back(typed);
    });
    return found;
}
