#pragma once
// How a gadget follows its parent when the parent is resized: each edge either keeps its
// distance to the parent's same edge or is not tied to it.
#include <utility>

constexpr int EDGE_CENTERED = 0;  // not tied to the parent's edge: the gadget keeps its size
constexpr int EDGE_ALIGNED = 1;   // keeps its distance to the parent's same edge

struct TGadgetEdges {
    int Left, Right, Top, Bottom;
    bool operator==(const TGadgetEdges&) const = default;
};

constexpr TGadgetEdges EDGES_TOP_LEFT{EDGE_ALIGNED, EDGE_CENTERED, EDGE_ALIGNED, EDGE_CENTERED};
constexpr TGadgetEdges EDGES_ALL{EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED};

// One axis of a gadget (start and size) after its parent grew by growth pixels. An axis tied
// at neither end stays centred in the room it had.
inline std::pair<int, int> FollowEdgeAxis(int start, int size, int growth, int nearMode, int farMode)
{
    if (nearMode == EDGE_ALIGNED && farMode == EDGE_ALIGNED) return {start, size + growth};
    if (nearMode == EDGE_ALIGNED) return {start, size};
    if (farMode == EDGE_ALIGNED) return {start + growth, size};
    return {start + growth / 2, size};
}
