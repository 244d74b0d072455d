// Natives over the shop's items, the loadout slots and the in-game message box.
#include "engine/core/game_engine.h"
#include "platform/text.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"
#include "world/items/item_lists.h"

#include <algorithm>

namespace {

// Slots are numbered from 0. The error text in sf_SetProfileSlotEnabled spells out the last slot,
// 2, so change both together.
constexpr int32_t ProfileSlotCount = 3;

// Compares without regard to case, and gives false when there is no engine to ask for the groups.
bool InPlayersUsergroups(const std::string& usergroup)
{
    if (!GameEngine) return false;
    const auto& groups = GameEngine->Usergroups;
    return std::any_of(groups.begin(), groups.end(),
                       [&](const std::string& group) { return EqualsIgnoreCase(group, usergroup); });
}

// Walks the whole ItemList and counts the items the predicate accepts. Both count natives go
// through here and differ only in their predicate.
template <class Predicate>
int32_t CountItems(Predicate&& counts)
{
    int32_t count = 0;
    ItemList.ForEach([&](const std::shared_ptr<TItem>& item) {
        if (counts(*item)) ++count;
    });
    return count;
}

void sf_GetBoughtShopItemCount(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    // Items whose auto-bought setting is exactly 1 are left out, so the count covers only those
    // acquired in another way.
    thread.SetReturnValueInteger(
        CountItems([](const TItem& item) { return item.Settings_AutoBought != 1 && item.Bought != 0; }));
}

void sf_GetTotalShopItemCount(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(CountItems([](const TItem& item) {
        // An item with no usergroup counts for everyone; one with a usergroup counts only if the
        // player belongs to it. Auto-bought items are left out, as in the bought count.
        return item.Settings_AutoBought != 1 &&
               (item.Settings_Usergroup.empty() || InPlayersUsergroups(item.Settings_Usergroup));
    }));
}

void sf_SetProfileSlotEnabled(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const int32_t slot = thread.GetParameterInteger(0);
    const int32_t enabled = thread.GetParameterInteger(1);
    // Both ends are checked before the service sees the slot: 0 and 2 pass, -1 and 3 raise the
    // error.
    if (slot < 0 || slot >= ProfileSlotCount)
        thread.Error("Profile slot " + std::to_string(slot) + " does not exist; slots are 0 to 2.");
    if (NativeSessionServices().SetProfileSlotEnabled) NativeSessionServices().SetProfileSlotEnabled(slot, enabled);
}

// Portrait -1 is swapped for the local participant's ID before the service is called; other
// numbers go on unchanged.
void sf_OpenMessageBox(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireInGame(thread, "OpenMessageBox");
    const std::string text = thread.GetParameterString(0);
    int32_t portrait = thread.GetParameterInteger(1);
    // -1 is the local player's own portrait.
    if (portrait == -1) {
        const auto local = ParticipantFactsOf(LocalSessionParticipant());
        // Without a local participant the portrait stays -1 and is passed on like that.
        if (local) portrait = local->ID;
    }
    if (NativeSessionServices().OpenMessageBox) NativeSessionServices().OpenMessageBox(text, portrait);
}

void sf_CloseMessageBox(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "CloseMessageBox");
    if (NativeSessionServices().CloseMessageBox) NativeSessionServices().CloseMessageBox();
}

void sf_IsMessageBoxOpen(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "IsMessageBoxOpen");
    // The && binds before the ?:, so a missing service gives 0 and is never called.
    thread.SetReturnValueInteger(NativeSessionServices().IsMessageBoxOpen && NativeSessionServices().IsMessageBoxOpen() ? 1 : 0);
}

}  // namespace

void RegisterShopNatives()
{
    RegisterNatives({
        {"GetBoughtShopItemCount", sf_GetBoughtShopItemCount},
        {"GetTotalShopItemCount", sf_GetTotalShopItemCount},
        {"SetProfileSlotEnabled", sf_SetProfileSlotEnabled},
        {"OpenMessageBox", sf_OpenMessageBox},
        {"CloseMessageBox", sf_CloseMessageBox},
        {"IsMessageBoxOpen", sf_IsMessageBoxOpen},
    });
}
