#include "frontend/profile/engine_profile.h"

#include "frontend/profile/profile.h"

Ref<TProfile>& EngineProfile()
{
    static Ref<TProfile> profile;
    return profile;
}
