#pragma once
// A machine's networked world as text, to compare machines of a game across processes: each
// networked entity by unique id, as its class and the fields of its snapshot record filled from
// it now ("TDoor Enabled=1 Visible=1 ... _locked=0"), text values with blanks as "_".
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"
#include "platform/reflection.h"
#include "world/entity_lists.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

inline std::map<int32_t, std::string> NetworkedWorld()
{
    std::map<int32_t, std::string> world;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        const auto* networked = AsGameNetworkEntity(entity.get());
        if (!networked || entity->Disposed) return;
        std::string line = TypeIdOf(*entity)->Name();
        if (const TTypeId* recordType = networked->SnapshotStateType()) {
            const auto record = NewSnapshotRecord(*recordType);
            record->LoadFromEntity(*entity);
            for (const TField* field : recordType->Fields()) {
                if (field->Kind == TFieldKind::Object) continue;
                std::string value = field->GetString(*record);
                std::replace(value.begin(), value.end(), ' ', '_');
                line += " " + field->Name + "=" + value;
            }
        }
        world[entity->UniqueID] = line;
    });
    return world;
}

// What differs between two lines of one entity; positions ("x", "y" in any case) agree within
// the tolerance, as interpolation on a client may stop short of the host's last one.
inline std::string NetworkedDifference(const std::string& host, const std::string& player, float positionTolerance)
{
    std::istringstream hostWords(host), playerWords(player);
    std::string difference;
    for (std::string a, b; hostWords >> a;) {
        if (!(playerWords >> b)) return "fewer fields";
        if (a == b) continue;
        const auto equals = a.find('='), playerEquals = b.find('=');
        const std::string name = a.substr(0, equals == std::string::npos ? 0 : equals);
        const bool position = name == "x" || name == "y" || name == "X" || name == "Y";
        if (position && equals == playerEquals && a.compare(0, equals, b, 0, equals) == 0 &&
            std::fabs(std::stof(a.substr(equals + 1)) - std::stof(b.substr(equals + 1))) <= positionTolerance)
            continue;
        difference += a + " shown as " + b + "; ";
    }
    return difference;
}
