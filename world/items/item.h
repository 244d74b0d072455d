#pragma once
// A cosmetic or shop item: one INI file giving its slot, colours, price, spawn weight, the
// overlay image drawn on a player's avatar and the status bonuses it grants.
#include "engine/ini_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAnimation;
class TEquippedItem;
class TImage;

class TItem : public TINIFile {
public:
    // The first item made loads ItemSlotsImage.
    TItem();

    // Words a file may write for "Settings:Slot" and "Settings:Action".
    int32_t CONST_ITEM_SLOT_RED = 0;
    int32_t CONST_ITEM_SLOT_GREEN = 1;
    int32_t CONST_ITEM_SLOT_BLUE = 2;
    int32_t CONST_ITEM_SLOT_ALL = 3;
    int32_t CONST_ITEM_ACTION_REPLACE = 0;
    int32_t CONST_ITEM_ACTION_TIN = 1;

    int32_t UniqueID = -1;
    std::string Settings_Name;
    std::string Settings_Category;
    std::string Settings_Description;
    int32_t Settings_Slot = 0;
    int32_t Settings_Action = 0;
    int32_t Settings_Tintable = 0;
    int32_t Settings_AutoBought = 0;
    int32_t Settings_Cost = 1;
    std::string Settings_Usergroup;
    int32_t Settings_Spawn_Weight = -1;
    float Settings_Tint_Red = 0, Settings_Tint_Green = 0, Settings_Tint_Blue = 0;
    float Settings_Tint_Red_2 = 0, Settings_Tint_Green_2 = 0, Settings_Tint_Blue_2 = 0;
    float Settings_Tint_Red_3 = 0, Settings_Tint_Green_3 = 0, Settings_Tint_Blue_3 = 0;
    float Settings_Tint_Red_4 = 0, Settings_Tint_Green_4 = 0, Settings_Tint_Blue_4 = 0;
    std::shared_ptr<TImage> Settings_Overlay_Image;
    int32_t Settings_Item_Center_X = 0;
    int32_t Settings_Item_Center_Y = 0;
    int32_t Settings_Use_Direction = 1;
    int32_t Settings_Render_Overlay = 1;
    int32_t Settings_Default_Item_Player_Index = -1;
    std::string Status_Starting_Weapon;
    std::string Status_Starting_Weapon_Modifier;
    float Status_Starting_Armour = -1.0f;
    float Status_XP = 1.0f;
    float Status_Damage = 1.0f;
    float Status_Ammo_Capacity = 1.0f;
    float Status_Health = 1.0f;
    float Status_Speed = 1.0f;
    float Status_Rate_Of_Fire = 1.0f;
    float Status_Price = 1.0f;
    float Status_Reload_Speed = 1.0f;

    // One per direction index (n, ne, nw, s, se, sw, e, w).
    std::vector<std::shared_ptr<TAnimation>> Background_Animations_By_Direction = std::vector<std::shared_ptr<TAnimation>>(8);
    std::vector<std::shared_ptr<TAnimation>> Overlay_Animations_By_Direction = std::vector<std::shared_ptr<TAnimation>>(8);
    // Used when the item is not drawn by direction.
    std::shared_ptr<TAnimation> Background_Animation;
    std::shared_ptr<TAnimation> Overlay_Animation;
    // The local player owns the item.
    int32_t Bought = 0;
    int32_t _lastMouseState = 0;

    // The base load, then LoadAnims. An id that does not fit the 16-bit equipped-item
    // record (outside -1 to 65534) or a spawn weight above 10000 raises std::runtime_error.
    // Returns 0.
    int Load(const std::string& url) override;
    // Takes the background and tint animations from the overlay image.
    void LoadAnims();
    std::shared_ptr<TItem> Copy() const;
    // The colour of tint index 0-3 (tint 1 for every index when tint 2 is unset); any
    // other index gives white.
    void GetTintForIndex(int index, int& red, int& green, int& blue) const;

    // Draws the avatar overlay: the background frame in white, then the tint frame in the
    // colour given. The caller restores the colour.
    void DrawPlayerOverlay(float x, float y, int direction, int red, int green, int blue);
    // The item's south-facing frames centred in the box, tinted by index from the equipped
    // item when given, else from the item's defaults.
    void RenderIcon(float x, float y, float w, float h, int tintIndex, const TEquippedItem* equipped);

    // One row of the shop list: icon, name in its slot's colour, price (unless hideCost) and
    // the wrapped description; an outline when highlighted.
    void RenderListItem(float x, float y, float w, float h, int highlight, int tintIndex,
                        const TEquippedItem* equipped, int hideCost);
    // A category header with a plus (or, expanded, a minus) sign; 1 when the mouse is over it.
    static int RenderCategory(const std::string& title, float x, float y, float w, float h, int highlight,
                              int expanded);

    // True when the item is for everybody or for one of the groups (compared ignoring case).
    bool IsForUsergroups(const std::vector<std::string>& usergroups) const;

    static std::shared_ptr<TItem> GetByName(const std::string& name);
    static std::shared_ptr<TItem> GetByID(int32_t id);
    static std::shared_ptr<TItem> GetDefaultItem(int32_t slot, int32_t playerIndex);

    // Weights derived from the price (dearest item weight 1, cheaper ones more, auto-bought
    // items 0), stored back into the items, and ItemSpawnTable rebuilt from them.
    static void GenerateSpawnWeightTable();
    // A random entry of ItemSpawnTable that is not bought; none when every entry is.
    static std::shared_ptr<TItem> ChooseSpawnItem();
    // Marks bought every auto-bought item meant for everybody or for one of the groups.
    static void AutoBuyItems(const std::vector<std::string>& usergroups);

    // Removes the item from ItemList.
    void Dispose() override;
};

void RegisterItemClass();
