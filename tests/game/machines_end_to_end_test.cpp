// The start map's machines across processes, in a network namespace of the test's own: a
// dedicated `drovask -server 1` on the shipped start map, this process as one player ("Player")
// and a witness player ("Bee") in another. We lead the survivor to its safe zone: it is rescued
// once, and every machine shows the reward. Each takes a chest key and Bee opens the key chest:
// only Bee's key is used, and the coins it pours show on both. Bee buys a soda and we a snack,
// each for itself through the machine's own panel: the server takes each price from the shared
// score, both players show the same score, and each good lands on its buyer. Then we buy a
// turret and set it down in the west: it is ours on every machine, and it shoots a zombie that
// comes for us. Both players shoot the zombies that come near them meanwhile (TZombieGuard);
// the coins of those zombies change the score as they are picked up, so scores are compared
// between the machines rather than counted.
#include "game/buffs.h"
#include "game/carried_pickups.h"
#include "game/in_game_ui.h"
#include "game/objects/chest.h"
#include "game/objects/coin.h"
#include "game/objects/survivor.h"
#include "game/objects/turret.h"
#include "game/objects/vending_machine.h"
#include "game/objects/vending_panels.h"
#include "game/zombies/zombie.h"
#include "game_process_test.h"

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

namespace {

TEST(GameNamespace, TwoPlayersUseTheStartMapsMachinesOnADedicatedServer)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.TwoPlayersUseTheMachines*", 1);
}

// The key codes the panel's direction actions are bound to here.
constexpr int UP_KEY_CODE = 87, DOWN_KEY_CODE = 83, LEFT_KEY_CODE = 65, RIGHT_KEY_CODE = 68;

int32_t ShownScore(const TGameState& state) { return state._score + state._scoreToAdd; }

std::size_t ServerLinesWith(TGameServerProcess& server, const std::string& words)
{
    server.Collect();
    return static_cast<std::size_t>(std::count_if(server.Lines.begin(), server.Lines.end(), [&](const std::string& line) {
        return line.find(words) != std::string::npos;
    }));
}

// The server's lines about the players, the survivor and what was used, for a failure's message.
std::string ServerStory(TGameServerProcess& server)
{
    server.Collect();
    std::string story;
    for (const auto& line : server.Lines)
        for (const char* words : {"player", "Survivor", "interacted", "picked up", "bought", "urret", "isconnect"})
            if (line.find(words) != std::string::npos) {
                story += line + "\n";
                break;
            }
    return story;
}

// A spot for an avatar's collision centre from which the object is in reach and nothing else
// that answers the interact key is; south of it first.
bool SpotToUse(const TInteractiveEntity& target, float& x, float& y)
{
    float tx = 0, ty = 0;
    CollisionCentre(target, tx, ty);
    const float reach = static_cast<float>(target.InteractRadius) - 4;
    for (const int degrees : {90, 60, 120, 30, 150, 0, 180, 270, 240, 300}) {
        const float angle = static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f;
        x = tx + reach * std::cos(angle);
        y = ty + reach * std::sin(angle);
        bool alone = true;
        EntityList.ForEach([&](const Ref<TEntity>& entity) {
            const auto* other = dynamic_cast<const TInteractiveEntity*>(entity.get());
            if (!other || other == &target || other->Disposed == 1 || other->Interactable != 1) return;
            float ox = 0, oy = 0;
            CollisionCentre(*other, ox, oy);
            if (std::hypot(ox - x, oy - y) <= static_cast<float>(other->InteractRadius) + 4) alone = false;
        });
        if (alone) return true;
    }
    return false;
}

// A spot for an avatar's collision centre in the far (south-east) corner of the house, whose
// floor the zone that keeps idle zombies out covers; false without the zone.
bool FarCornerOfTheHouse(float& x, float& y)
{
    const auto floor = TEntity::EntityByName("house_floor");
    if (!floor) return false;
    constexpr float MARGIN = 24;
    x = floor->X + static_cast<float>(floor->CollisionBoxX + floor->CollisionBoxWidth) - MARGIN;
    y = floor->Y + static_cast<float>(floor->CollisionBoxY + floor->CollisionBoxHeight) - MARGIN;
    return true;
}

std::string Words(float x, float y) { return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)); }

// The chest keys lying on the floor here.
std::vector<Ref<TChestKeyPickup>> FloorChestKeys()
{
    auto keys = LiveEntitiesOf<TChestKeyPickup>();
    std::erase_if(keys, [](const Ref<TChestKeyPickup>& key) { return key->_isSpawned == 0; });
    return keys;
}

// The collision centre of a pickup where it lies on the server: a client bobs it up to ten
// pixels above that, and an avatar put beside where it showed then could miss it there.
void RestingCentre(const TPickup& pickup, float& x, float& y)
{
    x = pickup._originalX + static_cast<float>(pickup.CollisionBoxX + pickup.CollisionBoxWidth / 2);
    y = pickup._originalY + static_cast<float>(pickup.CollisionBoxY + pickup.CollisionBoxHeight / 2);
}

// The shared inventory's chest keys here, by the name of their holder ("" when unknown).
std::multiset<std::string> ChestKeyHolders(const TGameState& state)
{
    std::multiset<std::string> holders;
    for (const auto& item : state._inventory)
        if (const auto* key = dynamic_cast<const TChestKeyPickup*>(item.get())) {
            const auto holder = key->Holder();
            const auto owner = holder ? holder->Owner() : nullptr;
            holders.insert(owner ? owner->_username : "");
        }
    return holders;
}

// Puts the avatar, holding a turret, near (x, y) where the turret can be set down in front of
// it, facing that way; false when there is no such spot.
bool PlaceableSpot(TPlayer& avatar, int32_t clientID, float x, float y)
{
    for (const float distance : {0.0f, 24.0f, 48.0f, 72.0f})
        for (int step = 0; step < 8; ++step) {
            const float angle = static_cast<float>(step) * std::numbers::pi_v<float> / 4;
            PlaceAvatarCentre(avatar, x + distance * std::cos(angle), y + distance * std::sin(angle));
            for (int32_t direction = 0; direction < 8; ++direction) {
                avatar._direction = direction;
                if (avatar._activeWeapon && avatar._activeWeapon->CanPlace(avatar.X, avatar.Y, avatar.SafeDirection(),
                                                                           avatar.ShotAngle(), avatar.LayerIndex, clientID) == 1)
                    return true;
            }
        }
    return false;
}

// The button of the food panel's keypad that carries the label.
int32_t KeypadButtonLabelled(const std::string& label)
{
    for (int32_t button = 0; button < 10; ++button)
        if (label == TFoodVendingMachineUI::KEYPAD[button].Label) return button;
    return -1;
}

TEST_F(GameInNamespace, TwoPlayersUseTheMachinesOfTheStartMap)
{
    // Without friendly fire, as the server: the players' and their turrets' stray shots pass the
    // players by.
    LoadShippedWeapons();
    std::unique_ptr<TGameServerProcess> server;
    const auto avatar = JoinNewServer(server, {}, "start");
    ASSERT_TRUE(avatar) << "our avatar on the start map";
    TNetwork& session = CurrentNetwork();
    TGameState& state = *CurrentGameState();
    const int32_t ourID = session.LocalClient->_id;
    // Bee stays until the test ends it: its turret and score reports come after waits that can
    // take minutes under load, past a witness's usual two minutes.
    TWitnessPlayer bee(GAME_PORT, "Bee", 600);
    TZombieGuard guard;
    guard.Enabled = true;
    // No zombie slashes us: the server keeps our health by the slashes our machine judges, and
    // under load a crowd could kill us there, and our turret with us, while the guard is off.
    const auto play = [&] {
        PutOffZombieSlashes();
        Step();
        if (avatar->_dead == 0) avatar->_health = avatar->_maxHealth;
        guard.Update(*avatar);
        bee.Collect();
    };
    const auto until = [&](const std::function<bool()>& condition, int timeoutMs = REACTION_DEADLINE_MS) {
        return PumpUntil(condition, play, timeoutMs);
    };
    const auto beeSaid = [&](const std::string& line) { return until([&] { return bee.Count(line) > 0; }); };
    const auto standAt = [&](float x, float y) { PlaceAvatarCentre(*avatar, x, y); };
    const auto standToUse = [&](const TInteractiveEntity& target) {
        float x = 0, y = 0;
        const bool found = SpotToUse(target, x, y);
        standAt(x, y);
        return found;
    };
    // Zombies keep falling to the guards and their coins keep moving the score, and each machine
    // hears of a change at its own moment: under load the two may never show one score at the
    // same instant. They show the same score once Bee shows one we showed since the check began
    // while we show one Bee showed since then.
    const auto sameScoreOnBee = [&] {
        std::set<std::string> ours, bees{bee.Last("SCORE")};
        std::size_t read = bee.Lines.size();
        return until([&] {
            const std::string now = std::to_string(ShownScore(state));
            ours.insert(now);
            for (; read < bee.Lines.size(); ++read)
                if (bee.Lines[read].rfind("SCORE ", 0) == 0) bees.insert(bee.Lines[read].substr(6));
            return ours.count(bee.Last("SCORE")) > 0 && bees.count(now) > 0;
        });
    };
    ASSERT_TRUE(bee.WaitForLine("READY", PROGRAM_START_DEADLINE_MS, play)) << bee.Output();
    Ref<TPlayer> beeAvatar;
    ASSERT_TRUE(until([&] {
        for (const auto& player : PlayerList.ToVector())
            if (player != avatar && player->Disposed == 0) beeAvatar = player;
        return beeAvatar != nullptr;
    })) << "Bee's avatar shows here";
    const std::string beeID = std::to_string(beeAvatar->_clientID);
    KeyBindings[INTERACT_KEY_CODE] = "interact";
    KeyBindings[FIRE_KEY_CODE] = "fire";
    bee.Command("GUARD on");

    // We ask the survivor to follow, then keep a few steps ahead of it on the way to its zone.
    const auto survivor = Named<TSurvivor>("yard_survivor");
    const auto zone = Named<TSurvivorSafeZone>("survivor_safe_zone");
    ASSERT_TRUE(survivor && zone);
    const std::string survivorUID = std::to_string(survivor->UniqueID);
    ASSERT_TRUE(standToUse(*survivor));
    PressKeyCode(INTERACT_KEY_CODE);
    const bool asked = until([&] { return survivor->_followingPlayer == 1; });
    ReleaseKeyCode(INTERACT_KEY_CODE);
    ASSERT_TRUE(asked) << "it follows us after the three-second ask";
    EXPECT_TRUE(beeSaid("FOLLOWS " + survivorUID + " 1"));
    const int32_t scoreBeforeRescue = ShownScore(state);
    const std::string survivorHit = "Damaged Survivor(id:" + survivorUID + ")";
    const auto hitsBeforeRescue = static_cast<int32_t>(ServerLinesWith(*server, survivorHit));
    float zx = 0, zy = 0;
    CollisionCentre(*zone, zx, zy);
    const auto lead = [&] {
        play();
        if (survivor->Disposed == 1) return;
        float sx = 0, sy = 0, ax = 0, ay = 0;
        survivor->Centre(sx, sy);
        CollisionCentre(*avatar, ax, ay);
        const float distance = std::hypot(zx - sx, zy - sy);
        if (distance < 1 || std::hypot(ax - sx, ay - sy) >= 40) return;
        const float ahead = std::min(distance, 48.0f);
        standAt(sx + (zx - sx) / distance * ahead, sy + (zy - sy) / distance * ahead);
    };
    ASSERT_TRUE(PumpUntil([&] { return survivor->Disposed == 1; }, lead, REACTION_DEADLINE_MS))
        << "still at " << survivor->X << "," << survivor->Y << ", following " << survivor->_followingPlayer << "\n"
        << ServerStory(*server);
    EXPECT_TRUE(beeSaid("SURVIVOR_GONE " + survivorUID)) << "rescued on Bee too";
    EXPECT_TRUE(server->WaitForLine("Survivor(id:" + survivorUID + ") reached safety", REACTION_DEADLINE_MS, play));
    // The reward less the survivor's hits on the way; the coins picked up meanwhile add to it.
    EXPECT_TRUE(until([&] {
        const auto hits = static_cast<int32_t>(ServerLinesWith(*server, survivorHit)) - hitsBeforeRescue;
        return ShownScore(state) >= scoreBeforeRescue + 5000 - 10 * hits;
    })) << ShownScore(state) << " after " << scoreBeforeRescue;
    EXPECT_TRUE(sameScoreOnBee()) << bee.Last("SCORE") << " on Bee, " << ShownScore(state) << " here";

    // Each takes a chest key, Bee from the west side of its key and we from the east side of
    // ours: the two lie side by side.
    const auto keys = FloorChestKeys();
    ASSERT_EQ(keys.size(), 2u) << "the start map's two chest keys";
    const auto westKey = keys[0]->X < keys[1]->X ? keys[0] : keys[1];
    const auto eastKey = westKey == keys[0] ? keys[1] : keys[0];
    float keyX = 0, keyY = 0;
    RestingCentre(*westKey, keyX, keyY);
    bee.Command("GOTOXY " + Words(keyX - 6, keyY));
    // Where the keys and the players are here, on Bee's machine and in the server's story.
    const auto keysScene = [&] {
        std::ostringstream scene;
        for (const auto& key : LiveEntitiesOf<TChestKeyPickup>()) {
            float x = 0, y = 0, restingX = 0, restingY = 0;
            CollisionCentre(*key, x, y);
            RestingCentre(*key, restingX, restingY);
            const auto holder = key->Holder();
            scene << "key " << key->UniqueID << " shown at " << x << "," << y << ", lying at " << restingX << "," << restingY
                  << ", on the floor " << key->_isSpawned << ", held by "
                  << (holder ? holder->_clientID : -1) << "; ";
        }
        for (const auto& player : PlayerList.ToVector()) {
            float x = 0, y = 0;
            CollisionCentre(*player, x, y);
            scene << "player " << player->_clientID << " at " << x << "," << y << " health " << player->_health << " dead "
                  << player->_dead << " disposed " << player->Disposed << "; ";
        }
        const std::size_t shown = bee.Count("SHOWN_END");
        bee.Command("SHOW");
        until([&] { return bee.Count("SHOWN_END") > shown; });
        scene << "\nBee shows: " << bee.Last("SHOWN") << "\nThe server:\n" << ServerStory(*server);
        return scene.str();
    };
    ASSERT_TRUE(until([&] { return ChestKeyHolders(state) == std::multiset<std::string>{"Bee"}; }))
        << "Bee holds one key, " << state._inventory.size() << " items in the inventory; Bee placed at " << keyX - 6 << ","
        << keyY << "\n"
        << keysScene() << "\nBee:\n"
        << bee.Output();
    RestingCentre(*eastKey, keyX, keyY);
    standAt(keyX + 6, keyY);
    ASSERT_TRUE(until([&] { return ChestKeyHolders(state) == std::multiset<std::string>{"Bee", "Player"}; }))
        << "and we the other\n"
        << keysScene();

    // Bee opens the key chest with its own key; the coins pour out in portions, on both.
    const auto keyChest = Named<TChest>("key_chest");
    ASSERT_TRUE(keyChest && keyChest->_requireKey == 1 && keyChest->_unlocked == 0);
    standAt(zx, zy);  // away from the keys, where none comes back under us
    float spotX = 0, spotY = 0;
    ASSERT_TRUE(SpotToUse(*keyChest, spotX, spotY));
    bee.Command("GOTOXY " + Words(spotX, spotY));
    bee.Command("PRESS interact");
    std::map<int32_t, int64_t> coinsSeen;  // unique id, when it first showed here
    const auto playNotingCoins = [&] {
        play();
        for (const auto& coin : LiveEntitiesOf<TCoin>()) coinsSeen.try_emplace(coin->UniqueID, MilliSecs());
    };
    ASSERT_TRUE(PumpUntil([&] { return keyChest->_unlocked == 1; }, playNotingCoins, REACTION_DEADLINE_MS)) << "opened here";
    const int64_t opened = MilliSecs();
    EXPECT_TRUE(beeSaid("CHEST key_chest 1")) << "and on Bee";
    bee.Command("RELEASE interact");
    EXPECT_EQ(ServerLinesWith(*server, "Player " + beeID + " interacted with object "), 1u) << "the chest only";
    EXPECT_TRUE(until([&] { return ChestKeyHolders(state) == std::multiset<std::string>{"Player"}; }))
        << "only Bee's key was used";
    EXPECT_TRUE(beeSaid("INVENTORY 0 1"));
    // The pour is over once no coin has come for a second.
    PumpUntil([&] {
        int64_t last = opened;
        for (const auto& [uid, when] : coinsSeen) last = std::max(last, when);
        return MilliSecs() - last > 1000;
    }, playNotingCoins, REACTION_DEADLINE_MS);
    std::set<int64_t> arrivals;
    for (const auto& [uid, when] : coinsSeen)
        if (when >= opened) arrivals.insert(when);
    EXPECT_GE(arrivals.size(), 2u) << "coins came in portions";
    for (const auto& [uid, when] : coinsSeen)
        EXPECT_TRUE(beeSaid("COIN " + std::to_string(uid))) << "coin " << uid << " shows on Bee too";
    EXPECT_TRUE(sameScoreOnBee()) << bee.Last("SCORE") << " on Bee, " << ShownScore(state) << " here";

    // Bee, hurt, buys the cheapest soda: the press that opens its panel buys nothing, the next
    // press buys at once. The server gives the health to Bee and takes the price.
    const auto soda = Named<TSodaVendingMachine>("soda_machine");
    const auto food = Named<TFoodVendingMachine>("food_machine");
    ASSERT_TRUE(soda && food);
    ASSERT_TRUE(SpotToUse(*soda, spotX, spotY));
    bee.Command("GOTOXY " + Words(spotX, spotY));
    for (int i = 0; i < 10 && beeAvatar->_health >= beeAvatar->_maxHealth; ++i) {
        const float armour = beeAvatar->_armour;
        bee.Command("HURT 10");
        until([&] { return beeAvatar->_armour < armour || beeAvatar->_health < beeAvatar->_maxHealth; }, 5000);
    }
    ASSERT_LT(beeAvatar->_health, beeAvatar->_maxHealth) << "Bee is hurt";
    ASSERT_GE(ShownScore(state), SODAS[0].Price);
    const std::string boughtSoda = "Player " + beeID + " bought soda 0 from machine " + std::to_string(soda->UniqueID) +
                                   " for " + std::to_string(SODAS[0].Price) + " points";
    bool sodaBought = false;
    for (int attempt = 0; attempt < 3 && !sodaBought; ++attempt) {
        // A zombie's blow closes the panel before it buys: Bee tries again.
        bee.Command("PRESS interact");
        const bool opened = until([&] { return bee.Last("PANEL") == std::to_string(TInGameUI::STATE_OPENED); }, 8000);
        bee.Command("RELEASE interact");
        // Bee answers once it has let go: its next update sees the key up before the new press.
        const std::size_t shown = bee.Count("SHOWN_END");
        bee.Command("SHOW");
        until([&] { return bee.Count("SHOWN_END") > shown; });
        if (opened) {
            bee.Command("PRESS interact");
            sodaBought = server->WaitForLine(boughtSoda, 8000, play);
            bee.Command("RELEASE interact");
        }
        until([&] { return bee.Last("PANEL") == "none"; }, 5000);
    }
    ASSERT_TRUE(sodaBought) << bee.Output();
    EXPECT_TRUE(server->WaitForLine("Player(id:" + beeID + ") regained ", REACTION_DEADLINE_MS, play)) << "Bee drank it";
    EXPECT_TRUE(sameScoreOnBee()) << bee.Last("SCORE") << " on Bee, " << ShownScore(state) << " here";
    EXPECT_EQ(bee.Last("PANEL"), "none") << "its panel closed on the release";

    // We buy "B5" at the food machine: the interact key opens our panel, the direction keys move
    // over its keypad and the interact key presses a button; the snack falls, then the purchase
    // goes to the server.
    KeyBindings[UP_KEY_CODE] = "up";
    KeyBindings[DOWN_KEY_CODE] = "down";
    KeyBindings[LEFT_KEY_CODE] = "left";
    KeyBindings[RIGHT_KEY_CODE] = "right";
    const auto tap = [&](int code) {
        PressKeyCode(code);
        for (int i = 0; i < 3; ++i) play();
        ReleaseKeyCode(code);
        for (int i = 0; i < 3; ++i) play();
    };
    const auto panelOpen = [] { return OpenInGameUI && OpenInGameUI->State == TInGameUI::STATE_OPENED; };
    const auto press = [&](const std::string& label) {
        const int32_t target = KeypadButtonLabelled(label);
        for (int moves = 0; moves < 8 && panelOpen() && TFoodVendingMachineUI::KeypadButton != target; ++moves) {
            const int32_t at = TFoodVendingMachineUI::KeypadButton;
            const int32_t row = std::min(at / 3, 3), targetRow = std::min(target / 3, 3);
            tap(targetRow > row ? DOWN_KEY_CODE : targetRow < row ? UP_KEY_CODE : target > at ? RIGHT_KEY_CODE : LEFT_KEY_CODE);
        }
        if (panelOpen() && TFoodVendingMachineUI::KeypadButton == target) tap(INTERACT_KEY_CODE);
    };
    const int32_t snack = TFoodVendingMachineUI::SnackForCode("B5");
    const auto& snackRow = SNACKS[static_cast<std::size_t>(snack)];
    const std::string boughtSnack = "Player " + std::to_string(ourID) + " bought snack " + std::to_string(snack) +
                                    " from machine " + std::to_string(food->UniqueID) + " for " +
                                    std::to_string(snackRow.Price) + " points";
    ASSERT_GE(ShownScore(state), snackRow.Price);
    bool snackBought = false;
    for (int attempt = 0; attempt < 3 && !snackBought; ++attempt) {
        ASSERT_TRUE(standToUse(*food));
        PressKeyCode(INTERACT_KEY_CODE);
        const bool opening = until([] { return OpenInGameUI != nullptr; }, 10000);
        ReleaseKeyCode(INTERACT_KEY_CODE);
        ASSERT_TRUE(opening) << "our panel opens\n" << ServerStory(*server);
        if (!until(panelOpen, 5000)) continue;
        for (int i = 0; i < 3 && panelOpen() && !TFoodVendingMachineUI::TypedCode.empty(); ++i) press("<");
        press("B");
        press("5");
        press(">");
        snackBought = server->WaitForLine(boughtSnack, 10000, play);
        until([] { return OpenInGameUI == nullptr; }, 5000);
    }
    ASSERT_TRUE(snackBought) << "typed \"" << TFoodVendingMachineUI::TypedCode << "\"";
    EXPECT_TRUE(until([&] { return avatar->_buff && TypeIdOf(*avatar->_buff)->Name() == snackRow.BuffClass; }))
        << "the buff is ours";
    EXPECT_FALSE(beeAvatar->_buff) << "and not Bee's";
    EXPECT_EQ(bee.Last("BUFF"), "none") << "on Bee's machine either";
    EXPECT_TRUE(sameScoreOnBee()) << bee.Last("SCORE") << " on Bee, " << ShownScore(state) << " here";
    EXPECT_EQ(ServerLinesWith(*server, "world event 10 for entity"), 0u) << "no vend was refused";
    EXPECT_EQ(ServerLinesWith(*server, "regained"), 1u) << "nobody else was given health";

    // We buy the turret and set it down, and leave the zombies to it.
    Ref<TTurretPickup> turretPickup;
    for (const auto& pickup : LiveEntitiesOf<TTurretPickup>())
        if (pickup->_mounted == 1) turretPickup = pickup;
    ASSERT_TRUE(turretPickup) << "the start map's turret for sale";
    const auto turretWeapon = TWeapon::GetByName("Turret");
    ASSERT_TRUE(turretWeapon);
    ASSERT_TRUE(standToUse(*turretPickup));
    PressKeyCode(INTERACT_KEY_CODE);
    const bool armed = until([&] { return avatar->GetAmmoForWeapon(*turretWeapon) > 0; });
    ReleaseKeyCode(INTERACT_KEY_CODE);
    ASSERT_TRUE(armed) << "we hold the turret";
    EXPECT_TRUE(server->WaitForLine("interacted with object " + std::to_string(turretPickup->UniqueID) + " at cost of", REACTION_DEADLINE_MS, play));

    // In the west, away from the goal's turrets, where zombies come for us. We leave them to the
    // turret (our health is kept full): a guard that shot those about to strike killed them on
    // their way in, and a turret that faces one of eight ways in turn often missed their way.
    // With us in the north west, zombies rise only at the northern spawn point (the others lie
    // under the goal's turrets, the western zone too near us), and go for the player nearest to
    // them: Bee withdraws to the far corner of the house, or they would go for Bee at the
    // machines and fall to its guard, and only idle ones, which stay where they were put, would
    // be left for us.
    float houseCornerX = 0, houseCornerY = 0;
    ASSERT_TRUE(FarCornerOfTheHouse(houseCornerX, houseCornerY));
    bee.Command("GOTOXY " + Words(houseCornerX, houseCornerY));
    ASSERT_TRUE(until([&] {
        float bx = 0, by = 0;
        CollisionCentre(*beeAvatar, bx, by);
        return std::hypot(bx - houseCornerX, by - houseCornerY) < 32;
    })) << "Bee in the house";
    guard.Enabled = false;
    Ref<TTurret> turret;
    const auto ourTurret = [&] {
        for (const auto& placed : LiveEntitiesOf<TTurret>())
            if (placed->_controller != TTurret::SERVER_CONTROLLER) turret = placed;
        return turret != nullptr;
    };
    const auto holdingTurret = [&] { return avatar->_activeWeapon && avatar->_activeWeapon->Settings_Name == "Turret"; };
    ASSERT_TRUE(until(holdingTurret));
    const auto serverHasUsHere = [&] {
        if (session.Snapshots.empty()) return false;
        const auto shown = std::dynamic_pointer_cast<TPlayerSnapshot>(session.GetEntitySnapshot(avatar, session.Snapshots.back()));
        return shown && shown->X == avatar->X && shown->Y == avatar->Y && shown->_direction == avatar->_direction;
    };
    // A turret set down leaves our hands at once but shows here only once the server made it.
    for (int attempt = 0; attempt < 3 && !turret && holdingTurret(); ++attempt) {
        ASSERT_TRUE(PlaceableSpot(*avatar, ourID, 72, 72)) << "room for the turret";
        // The server judges the placing where it has us: a set-down it refused there would
        // still have left our hands.
        ASSERT_TRUE(until(serverHasUsHere)) << "the server has us where we stand";
        // The first press shows where it goes, the second sets it down.
        tap(FIRE_KEY_CODE);
        tap(FIRE_KEY_CODE);
        until([&] { return ourTurret() || !holdingTurret(); }, 3000);
    }
    if (!turret && !holdingTurret()) until(ourTurret);
    ASSERT_TRUE(turret) << "our turret stands: holding " << (avatar->_activeWeapon ? avatar->_activeWeapon->Settings_Name : "nothing")
                        << ", placeable " << avatar->_grenadeWeaponPlaceable << "\n"
                        << ServerStory(*server);
    const std::string turretUID = std::to_string(turret->UniqueID);
    EXPECT_EQ(turret->_controller, ourID) << "ours";
    EXPECT_EQ(turret->_placedByPlayer, 1);
    EXPECT_EQ(turret->CanInteract(avatar), 1) << "we may move it";
    EXPECT_EQ(turret->CanInteract(beeAvatar), 0) << "Bee may not";
    EXPECT_TRUE(beeSaid("TURRET " + turretUID + " " + std::to_string(ourID) + " ready")) << "Bee sees our turret";
    // Zombies come at us, and the turret beside us turns to one and fires. No zombie rises
    // within a turret's reach, so when none comes we fetch one: we stand where the zombie
    // closest to the turret stands until it has seen us (our health is kept full), then go
    // back beside the turret, and it follows.
    const auto turretFired = [&] { return turret->Disposed == 1 || turret->_ammo < turret->_startAmmo; };
    float homeX = 0, homeY = 0, turretX = 0, turretY = 0;
    CollisionCentre(*avatar, homeX, homeY);
    CollisionCentre(*turret, turretX, turretY);
    // A zombie fetched once that still does not draw a shot (one stuck behind a wall) is passed
    // over: the next fetch takes another.
    std::set<int32_t> fetched;
    const auto fetchAZombie = [&] {
        Ref<TZombie> closest;
        float closestDistance = 0;
        for (const auto& zombie : LiveEntitiesOf<TZombie>()) {
            float zx = 0, zy = 0;
            CollisionCentre(*zombie, zx, zy);
            const float distance = std::hypot(zx - turretX, zy - turretY);
            if (zombie->_dead == 0 && !fetched.contains(zombie->UniqueID) && (!closest || distance < closestDistance))
                closest = zombie, closestDistance = distance;
        }
        if (!closest) return;
        fetched.insert(closest->UniqueID);
        float zx = 0, zy = 0;
        CollisionCentre(*closest, zx, zy);
        standAt(zx, zy);
        until(turretFired, 1500);
        standAt(homeX, homeY);
    };
    // What the turret had around it, for a failure's message.
    const auto turretScene = [&] {
        std::ostringstream scene;
        float ax = 0, ay = 0;
        CollisionCentre(*avatar, ax, ay);
        scene << "turret at " << turretX << "," << turretY << " dir " << turret->_direction << " state " << turret->_state
              << " ammo " << turret->_ammo << "/" << turret->_startAmmo << " radius " << turret->_radius << "; we at " << ax
              << "," << ay << "; zombies:";
        for (const auto& zombie : LiveEntitiesOf<TZombie>()) {
            float zx = 0, zy = 0;
            CollisionCentre(*zombie, zx, zy);
            const float distance = std::hypot(zx - turretX, zy - turretY);
            if (distance < 400) scene << " " << zombie->UniqueID << "@" << static_cast<int>(distance) << (zombie->_dead ? "dead" : "");
        }
        return scene.str();
    };
    bool fired = false;
    std::string scenes;
    for (const int64_t start = MilliSecs(); !fired && MilliSecs() - start < REACTION_DEADLINE_MS;) {
        fired = until(turretFired, 8000);
        if (fired) break;
        scenes += turretScene() + "\n";
        fetchAZombie();
        scenes += "  after a fetch: " + turretScene() + "\n";
    }
    EXPECT_TRUE(fired || until(turretFired)) << "our turret fired at a zombie, state " << turret->_state << "\n" << scenes;
    // Leaving the game disposes the turret here too; that is no shot, and the game state is gone.
    ASSERT_TRUE(InGameState()) << "still in the game\n" << ServerStory(*server);
    EXPECT_TRUE(beeSaid("TURRET " + turretUID + " " + std::to_string(ourID) + " fired"))
        << "our turret disposed " << turret->Disposed << ", ammo " << turret->_ammo << "/" << turret->_startAmmo << "\n"
        << ServerStory(*server) << "\nBee:\n" << bee.Output();
    guard.Enabled = true;

    // The server holds the turret, and its score is one both players showed as it joined.
    std::set<int32_t> ourScores{ShownScore(state)};
    const auto playNotingScores = [&] {
        play();
        ourScores.insert(ShownScore(state));
    };
    TPythonPeer late(OBSERVER_PEER, {std::to_string(GAME_PORT), "3", "1"});
    ASSERT_TRUE(late.RunUntilDone(playNotingScores));
    std::set<std::string> turretsOnTheServer;
    for (const auto& words : late.LinesStartingWith("OBJECT"))
        if (words[1] == "TTurret") turretsOnTheServer.insert(words[2]);
    EXPECT_TRUE(turretsOnTheServer.count(turretUID) || turret->Disposed == 1) << "the server holds our turret";
    const auto serverScores = late.LinesStartingWith("SCORE");
    ASSERT_FALSE(serverScores.empty());
    const int32_t serverScore = std::stoi(serverScores[0][1]);
    EXPECT_TRUE(PumpUntil([&] { return ourScores.count(serverScore) > 0; }, playNotingScores, 5000))
        << serverScore << " on the server, " << ShownScore(state) << " here";
    EXPECT_TRUE(sameScoreOnBee()) << bee.Last("SCORE") << " on Bee, " << ShownScore(state) << " here";

    EXPECT_EQ(bee.Leave(play), 0) << bee.Output();
    session.Close();
}

}  // namespace
