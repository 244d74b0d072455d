#pragma once
// What the shop and the item selection screen share: whether the local player's usergroups
// allow an item, the categories of some items as tabs, and an item's row in their lists.
#include <memory>
#include <string>
#include <vector>

class TItem;
class TMenuElement;
class TMenuScreen;

// The local player's usergroups as the master server gave them; none without an engine.
const std::vector<std::string>& LocalUsergroups();
bool UsergroupAllows(const TItem& item);
// Each item's category once (compared ignoring case), in the order they first appear.
std::vector<std::string> ItemCategories(const std::vector<std::shared_ptr<TItem>>& items);

// The row's grey background (68 when highlighted, else 50), with outlined 1 two white
// outlines (on the row and one pixel outside it), then the item's list row with its own
// tints, the tint index turning every 500 ms.
void RenderItemRow(TItem& item, float x, float y, float w, float h, int highlighted, int outlined, int hideCost);

// Takes a button off the screen, or puts it back just before the screen's last element
// (its place in the focus order) when it is not there.
void ShowButtonBeforeLast(TMenuScreen& screen, const std::shared_ptr<TMenuElement>& button, bool shown);
