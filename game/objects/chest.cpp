/*
 * Runs a chest from its map record to the last coin. Loading sets up the body and reads the loot
 * table, which fixes the coin total. Interact marks the chest as opened and starts a timer; Update
 * then plays the opening animation, calls RollItem when the timer runs out and pours coins after
 * that. Host and clients run the same Update, and RollItem and PourCoins each return at once on
 * the side they are not meant for.
 */
#include "game/objects/chest.h"

#include "engine/core/engine_services.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/pak_file_api.h"
#include "engine/sound/sound.h"
#include "game/carried_pickups.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/objects/coin_services.h"
#include "game/objects/object_drawing.h"
#include "game/player.h"
#include "game/script_events.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/map_format.h"
#include "world/objects/class_image.h"

#include <algorithm>

namespace {

const std::string CHEST_STANDARD_IMAGE = "pak::Bin\\Graphics\\Objects\\Chests\\standard.ini";
const std::string CHEST_SPECIAL_IMAGE = "pak::Bin\\Graphics\\Objects\\Chests\\special.ini";

std::shared_ptr<TSound> ItemFoundSound()
{
    static const auto sound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Chests\\open_2.wav", 0);
    return sound;
}

// The slot picks the colour of the name and is clamped, so a slot of 7 takes colour 3 and -1 takes
// colour 0. With a colour of 255, 0, 0 the name Hat becomes "[c=255,0,0]Hat[/c]".
std::string FoundItemText(const TItem& item)
{
    const auto& colour = ItemSlotColours[std::clamp(item.Settings_Slot, 0, 3)];
    return "You found a new item: \"[c=" + std::to_string(colour.Red) + "," + std::to_string(colour.Green) + "," +
           std::to_string(colour.Blue) + "]" + item.Settings_Name + "[/c]\"";
}

}  // namespace

TChest::TChest() : _spawnCoinTimer(MilliSecs())
{
    static const auto openSound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Chests\\open.wav", 0);
    SetSnapshotStateType(TypeIdOf<TChestSnapshot>());
    InteractDescription = "Open Chest";
    InteractPrice = 0;
    InteractAppendPrice = 0;
    InteractDelay = 0;
    InteractRadius = 32;
    InteractInterval = 0;
    IntervalPrefix = "Unlocking";
    InteractSound = openSound;
    Image = ClassImage(CHEST_STANDARD_IMAGE);
    if (Image) CollisionBoxWidth = Image->Width, CollisionBoxHeight = Image->Height;
    if (Image) _openAnimation = Image->FindAnimation("open");
}

// A null player matches the keys of every holder, which Update uses for its text. Without a game
// state the list is empty, so a chest that needs a key cannot be opened.
std::vector<Ref<TEntity>> TChest::ChestKeysOf(const TPlayer* player)
{
    std::vector<Ref<TEntity>> keys;
    const TGameState* state = CurrentGameState();
    if (!state) return keys;
    for (const auto& pickup : state->_inventory) {
        const auto* key = dynamic_cast<const TChestKeyPickup*>(pickup.get());
        if (key && (!player || key->Holder().get() == player)) keys.push_back(pickup);
    }
    return keys;
}

int TChest::CanInteract(const std::shared_ptr<TPlayer>& player)
{
    if (_unlocked == 1) return 0;
    return _requireKey == 0 || !ChestKeysOf(player.get()).empty() ? 1 : 0;
}

void TChest::Interact(const std::shared_ptr<TPlayer>& player)
{
    // The host decides; a client takes its word even when the opened state or the key's
    // removal reached it first, so the opener still rolls for his item.
    if (IsHost() ? CanInteract(player) == 0 : !_unlocker.expired()) return;
    const int64_t now = MilliSecs();
    _unlocked = 1;
    // PourCoins holds back until Update has zeroed this timer. _spawnCoinTimer is already due by
    // then, so the first coins come in the same update that ends the wait.
    _unlockGiveTimer = now + OPEN_GIVE_DELAY;
    _spawnCoinTimer = now;
    // Held weakly: if the player object is gone when the timer ends, RollItem gets null and gives
    // no item.
    _unlocker = player;
    TGameState* state = CurrentGameState();
    // CanInteract has already found a key on the host, so exactly one is spent here.
    if (IsHost() && _requireKey == 1 && state) {
        const auto keys = ChestKeysOf(player.get());
        if (!keys.empty()) state->InventoryRemove(keys.front());
    }
    // The state is set before the script is called, so its handler sees a chest that is already
    // unlocked.
    if (state && state->_mapScriptThread)
        InvokeGuarded(*state->_mapScriptThread, "OnChestUnlocked",
                      {ScriptObject(std::static_pointer_cast<TObject>(shared_from_this()))});
    TInteractiveEntity::Interact(player);
}

void TChest::RollItem()
{
    const auto& local = CurrentNetwork().LocalClient;
    const auto opener = _unlocker.lock();
    if (IsHost() || !local || !opener || local->_player != opener) return;
    const int32_t chance = _loot->Items_Spawn_Chance;
    // The chance is one in Items_Spawn_Chance: with 4 the draw runs from 0 to 3 and only 0 wins,
    // with 1 it always wins. Zero means no item and has to be caught before Rand gets an upper
    // bound of -1.
    if (!_lootLoaded || chance == 0 || Rand(0, chance - 1) != 0) return;
    _giveItem = 1;
    _itemToGive = TItem::ChooseSpawnItem();
    if (!_itemToGive) return;
    _itemToGive->Bought = 1;
    if (TGameState* state = CurrentGameState()) state->OpenMessageBox(FoundItemText(*_itemToGive), -1, _itemToGive);
    if (const auto& autoSave = EngineServices().Profile.AutoSave) autoSave();
    if (const auto sound = ItemFoundSound()) PlaySound(sound, 128, 400);
}

// The total falls by a full 300 even when less is left: 2000 gives six splashes of 300 and one of
// 200 and ends at -100, which the <= 0 test treats as empty. It also runs down when no splash
// service is set.
void TChest::PourCoins()
{
    const int64_t now = MilliSecs();
    if (!IsHost() || now <= _spawnCoinTimer || _unlockGiveTimer != 0 || _coinsToGive <= 0) return;
    if (const auto& splash = CoinServices().CreateCoinSplash)
        splash(X + static_cast<float>(BoundingBoxX) + 5.0f,
               Y + static_cast<float>(BoundingBoxY + BoundingBoxHeight) - 30.0f,
               static_cast<float>(BoundingBoxWidth - 10), static_cast<float>(BoundingBoxHeight), LayerIndex,
               std::min(_coinsToGive, COINS_PER_SPAWN), -1.0f);
    _spawnCoinTimer = now + SPAWN_COIN_INTERVAL;
    _coinsToGive -= COINS_PER_SPAWN;
}

void TChest::Update()
{
    const bool keyHeld = !ChestKeysOf(nullptr).empty();
    // Comparing with the value of the last update catches the change once, whether Interact set
    // _unlocked or it came from the host's state.
    if (_unlocked == 1 && _oldUnlocked == 0 && _openAnimation) PlayAnimation(_openAnimation, 0);
    _oldUnlocked = _unlocked;
    if (_unlocked == 1) {
        if (_unlockGiveTimer != 0 && MilliSecs() > _unlockGiveTimer) {
            RollItem();
            _unlockGiveTimer = 0;
        }
        PourCoins();
    }
    InteractDescription = _unlocked == 1                     ? "Unlocked"
                          : _requireKey == 1 && !keyHeld ? "Key Required"
                          : _requireKey == 1             ? "Open Chest - (1 Key)"
                                                         : "Open Chest";
    TInteractiveEntity::Update();
}

void TChest::Render()
{
    if (Image) DrawInGrey(*this, 255);
}

void TChest::SetUpBody()
{
    Image = ClassImage(_requireKey == 1 ? CHEST_SPECIAL_IMAGE : CHEST_STANDARD_IMAGE);
    _openAnimation = Image ? Image->FindAnimation("open") : nullptr;
    IsSolid = 1;
    Collision = 0;
    if (!Image) return;
    CollisionBoxX = 0;
    // Subtracting the half keeps the box on the picture's bottom edge at odd heights: 33 gives an
    // offset of 17 and a height of 16.
    CollisionBoxY = Image->Height - Image->Height / 2;
    CollisionBoxWidth = Image->Width;
    CollisionBoxHeight = Image->Height / 2;
}

// A bad name, a missing file or a failed read leaves _coinsToGive as it was, so a fresh chest
// without a table still pours its default 2000 coins.
void TChest::ReadLootTable()
{
    const std::string path = TLootINIFile::PathFor(_lootType);
    if (path.empty()) {
        Log("Chest " + std::to_string(UniqueID) + " names a loot type that is no plain name, ignored: '" + _lootType +
                "'",
            2);
        return;
    }
    if (FileExists(path) == 0) return;
    try {
        _loot->Load(path);
    } catch (const TStreamReadException&) {
        Log("Unable to read the loot table '" + path + "'", 1);
        return;
    }
    _lootLoaded = true;
    _coinsToGive = Rand(_loot->Money_Spawn_Min, _loot->Money_Spawn_Max);
}

void TChest::Save(TStream& stream) const
{
    WriteMapString(stream, _lootType);
    stream.WriteByte(static_cast<uint8_t>(_requireKey));
    TInteractiveEntity::Save(stream);
}

// Reads in the order Save writes. SetUpBody needs _requireKey to choose the picture, and it
// follows the base record so that its solidity and collision box have the last word.
void TChest::Load(TStream& stream)
{
    _lootType = ReadMapString(stream);
    _requireKey = stream.ReadByte();
    TInteractiveEntity::Load(stream);
    SetUpBody();
    ReadLootTable();
}

void RegisterChestClasses()
{
    RegisterLootINIFileClass();
    RegisterType<TChestSnapshot, TInteractiveEntitySnapshot>("TChestSnapshot")
        .Field("_unlocked", &TChestSnapshot::_unlocked, {{"Bits", "1"}});
    RegisterType<TChest, TInteractiveEntity>("TChest")
        .Field("EditorEnabled", &TChest::EditorEnabled)
        .Field("EditorName", &TChest::EditorName)
        .Field("_lootType", &TChest::_lootType, {{"name", "Loot+Type"}, {"mode", "string"}})
        .Field("_requireKey", &TChest::_requireKey,
               {{"name", "Require+Key"}, {"mode", "combo"}, {"items", "False,True"}})
        .Field("_coinsToGive", &TChest::_coinsToGive)
        .Field("_giveItem", &TChest::_giveItem)
        .Field("_unlocked", &TChest::_unlocked)
        .Field("_oldUnlocked", &TChest::_oldUnlocked);
}
