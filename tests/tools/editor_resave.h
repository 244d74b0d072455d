#pragma once
// A map author's first save of a map: the editor opens the file and saves it under another
// name with Save As, changing nothing.
#include "platform/dialogs.h"
#include "tools/editor/editor_session.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <string>

inline testing::AssertionResult ResaveInTheEditor(const std::string& source, const std::string& target)
{
    const int wasEditor = WorldServices().MapEditorRunning;
    WorldServices().MapEditorRunning = 1;
    SetDialogBackend({nullptr, nullptr, nullptr,
                      [&target](const std::string&, const std::string&, bool, const std::string&) { return target; }});
    auto slot = CreateMap();
    bool saved = false;
    {
        TEditorSession session(slot, "");
        session.OpenMap(source);
        saved = session._mapURL == source && session.SaveMap(1);
    }
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    SetDialogBackend({});
    WorldServices().MapEditorRunning = wasEditor;
    if (!saved) return testing::AssertionFailure() << "the editor did not open and save " << source;
    return testing::AssertionSuccess();
}
