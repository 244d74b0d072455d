/*
 * Puts the real class registrations and service wiring on top of the plain menu fixture, then
 * makes a fresh TNetwork the current session. Tests work through the globals this sets up, so
 * teardown takes them down in order: the game state first, then entities and players, then the
 * session, and the base fixture last.
 */
#pragma once
// The menus wired to the real in-game state, as the program wires them: the classes and the
// session's services an in-game state needs, in a session of the test's own.
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_session_wiring.h"
#include "game/game_classes.h"
#include "game/game_state.h"
#include "game/gameplay_wiring.h"
#include "game/in_game_menu_services.h"
#include "game/player.h"
#include "game_menus_test_support.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_entity_snapshot.h"
#include "world/entity_lists.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"

class InGameMenuTest : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        RegisterWorldClasses();
        RegisterWorldObjectClasses();
        RegisterNetworkClasses();
        RegisterGameClasses();
        WireGameplayServices();
        WireMenuSession();
        // Holding the earlier session here keeps it alive while the test's own is current.
        previousSession_ = std::static_pointer_cast<TNetwork>(CurrentNetwork().shared_from_this());
        SetCurrentNetwork(std::make_shared<TNetwork>());
    }
    void TearDown() override
    {
        if (GameEngine && GameEngine->_state) GameEngine->_state->Deactivate();
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        PlayerList.Clear();
        // This must come before the swap below, or it would close the earlier session instead of
        // the test's.
        CurrentNetwork().Close();
        SetCurrentNetwork(previousSession_);
        InGameMenuServices() = TInGameMenuServices();
        TGameMenusTest::TearDown();
    }
    // The whole text has to match, and only text elements are looked at.
    static bool HasLabel(const TMenuScreen& screen, const std::string& text)
    {
        for (const auto& element : screen.Elements.ToVector())
            if (auto label = std::dynamic_pointer_cast<TTextMenuElement>(element); label && label->Text == text) return true;
        return false;
    }

    std::shared_ptr<TNetwork> previousSession_;
};
