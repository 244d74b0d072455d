#pragma once
// What map objects ask of the keys, which are built elsewhere: whether a carried pickup is a
// key. The key class fills this in when it registers; until then nothing is a key.
#include <functional>

class TEntity;

struct TKeyHooks {
    std::function<bool(const TEntity& pickup)> IsKey;
};

TKeyHooks& KeyHooks();
