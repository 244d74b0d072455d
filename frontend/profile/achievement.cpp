#include "frontend/profile/achievement.h"

#include "platform/stream.h"

TObjectList<TAchievement> AchievementList;

void TAchievement::Save(TStream& stream) const
{
    stream.WriteFloat(Progress);
    stream.WriteByte(static_cast<uint8_t>(Completed));
}

void TAchievement::Load(TStream& stream)
{
    Progress = stream.ReadFloat();
    Completed = stream.ReadByte();
}
