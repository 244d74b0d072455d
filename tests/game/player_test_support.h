#pragma once
// Players on small maps drawn as text, weapon definitions made in code, and a connection to
// the host that keeps what it is given, for the player's tests.
#include "../world/ascii_map.h"
#include "game/buffs.h"
#include "game/player.h"
#include "game_test_support.h"
#include "net/aux_socket_stream.h"
#include "net/packet.h"
#include "net/world_event.h"
#include "world/map_functions.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"

#include <vector>

// The link to the host: packets are kept, nothing leaves the process.
class TKeptPacketStream : public TAuxSocketStream {
public:
    struct TKeptPacket {
        int ID;
        std::vector<uint8_t> Payload;
    };
    std::vector<TKeptPacket> Sent;

    void SendPacket(TPacket& packet, int, int) override
    {
        const TBank& bank = *packet.Stream->Bank();
        Sent.push_back({packet.ID, std::vector<uint8_t>(bank.Buf(), bank.Buf() + bank.Size())});
    }
    int CountOf(int id) const
    {
        int count = 0;
        for (const auto& packet : Sent) count += packet.ID == id ? 1 : 0;
        return count;
    }
};

class PlayerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        RegisterWeaponClass();
        RegisterWeaponClasses();
    }
    void TearDown() override
    {
        CurrentMap.reset();
        WeaponList.Clear();
        WeaponModifierList.Clear();
        GameTest::TearDown();
    }

    // The map drawn as text becomes the current one; players walk on its layer 0.
    void UseMap(const std::vector<std::string>& rows) { CurrentMap = MakeAsciiMap(rows); }

    // A weapon definition in the weapon list.
    static Ref<TWeapon> DefineWeapon(const std::string& name, int32_t slot, const std::string& fireMode = "auto",
                                     int32_t maxAmmo = 100, int32_t initialAmmo = 50)
    {
        auto weapon = std::make_shared<TWeapon>();
        weapon->Settings_Name = name;
        weapon->Settings_Slot = slot;
        weapon->Settings_Fire_Mode = fireMode;
        weapon->Settings_Max_Ammo = maxAmmo;
        weapon->Settings_Initial_Ammo = initialAmmo;
        weapon->Settings_Speed_Scale = 1.0f;
        WeaponList.AddLast(weapon);
        return weapon;
    }
    static Ref<TWeapon> DefineModifier(const std::string& name)
    {
        auto modifier = std::make_shared<TWeapon>();
        modifier->Settings_Name = name;
        modifier->Settings_Modifier_Name = name;
        WeaponModifierList.AddLast(modifier);
        return modifier;
    }

    // A player of participant id whose collision box has its top-left corner at (x, y).
    Ref<TPlayer> PlayerWithBoxAt(int32_t id, float x, float y)
    {
        auto participant = TNetworkClient::FindByID(id);
        if (!participant) {
            participant = Participant(id);
            CurrentNetwork().ClientList.AddLast(participant);
        }
        auto player = GiveAvatar(participant);
        player->LayerIndex = 0;
        player->X = x - static_cast<float>(player->CollisionBoxX);
        player->Y = y - static_cast<float>(player->CollisionBoxY);
        player->_lastFrameX = player->X;
        player->_lastFrameY = player->Y;
        return player;
    }
    // This machine's own avatar (a client).
    Ref<TPlayer> OwnAvatarWithBoxAt(float x, float y)
    {
        auto player = PlayerWithBoxAt(0, x, y);
        BeLocal(TNetworkClient::FindByID(0));
        return player;
    }
    static float BoxX(const TPlayer& player) { return player.X + static_cast<float>(player.CollisionBoxX); }
    static float BoxY(const TPlayer& player) { return player.Y + static_cast<float>(player.CollisionBoxY); }

    // The payload of the last world event queued on this machine.
    static std::vector<uint8_t> LastEventBytes()
    {
        const auto& events = CurrentNetwork().WorldEvents;
        if (events.empty()) return {};
        const TBank& bank = *events.back()->Bank;
        return std::vector<uint8_t>(bank.Buf(), bank.Buf() + bank.Size());
    }
    static void ApplyEvents() { CurrentNetwork().ApplyWorldEvents(); }
};
