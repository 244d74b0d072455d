/*
 * Keeps the list of objectives and writes and reads them for the clients. Create numbers and lists
 * a new one, while Load fills an existing object, taking its id from the stream.
 */
#include "game/objective.h"

#include "game/wire_text.h"
#include "platform/stream.h"
#include "world/entity.h"

TObjectList<TObjective> ObjectiveList;
int32_t NextObjectiveID = 0;

Ref<TObjective> TObjective::Create()
{
    auto objective = std::make_shared<TObjective>();
    objective->ID = NextObjectiveID++;
    ObjectiveList.AddLast(objective);
    return objective;
}

void TObjective::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(ID));
    WriteByteText(stream, Description);
    const uint8_t count = ByteCount(Targets.size());
    stream.WriteByte(count);
    // Runs to the written count, not to the vector's size, so the entries match the byte before
    // them.
    for (std::size_t i = 0; i < count; ++i) {
        // An empty target travels as 0 and an empty name, which Load drops.
        stream.WriteInt(Targets[i] ? Targets[i]->UniqueID : 0);
        WriteByteText(stream, Targets[i] ? Targets[i]->Name : std::string());
    }
}

void TObjective::Load(TStream& stream)
{
    ID = stream.ReadByte();
    Description = ReadByteText(stream);
    const uint8_t count = stream.ReadByte();
    Targets.clear();
    for (uint8_t i = 0; i < count; ++i) {
        const int32_t uid = stream.ReadInt();
        // Read even when the UID decides, because the next entry starts after it.
        const std::string name = ReadByteText(stream);
        Ref<TEntity> target;
        if (uid >= 1)
            target = TEntity::EntityByUID(uid);
        else if (!name.empty())
            target = TEntity::EntityByName(name);
        if (target) Targets.push_back(std::move(target));
    }
}

void TObjective::Dispose() { ObjectiveList.Remove(this); }
