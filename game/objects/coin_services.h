#pragma once
// What map objects ask of the coins, which are built elsewhere: the host scatters a sum as coins
// over an area. The zombies' wiring fills it in with the coins' own splash; unset, nothing is scattered.
#include <functional>

struct TCoinServices {
    // Host: coins worth the amount over the area (x .. x + width, y .. y + height) on the layer;
    // a start height of -1 drops them from a random height.
    std::function<void(float x, float y, float width, float height, int layer, int amount, float startHeight)>
        CreateCoinSplash;
};

TCoinServices& CoinServices();
