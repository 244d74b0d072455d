/*
 * Connects the command line's tool hooks to the build modes. The modes run their steps inside
 * RunBuildMode, which turns a TBuildFailure into status 1, and the hooks hand that status to
 * EndOnFailure.
 */
#include "tools/build_tools/build_modes.h"

#include "engine/app_args.h"
#include "engine/program_entry.h"
#include "platform/text.h"
#include "tools/build_tools/build_output.h"
#include "tools/build_tools/font_measure.h"
#include "tools/build_tools/video_conversion.h"

#include <cstdlib>

namespace {

void EndOnFailure(int status)
{
    // std::exit doesn't destroy local objects, so it is called only after the mode has returned
    // and its own locals are gone. Status 0 returns to the caller.
    if (status != 0) std::exit(status);
}

}  // namespace

int RunConvertVideos()
{
    return RunBuildMode([] {
        PrintLine("");
        PrintLine("---- Converting Videos ----");
        const int failed = CompileVideos(VIDEO_FOLDER);
        if (failed > 0) throw TBuildFailure(std::to_string(failed) + " video(s) could not be converted.");
    });
}

int RunMeasureFont(const std::string& fontImage)
{
    return RunBuildMode([&] {
        PrintLine("");
        PrintLine("---- Measuring font ----");
        MeasureFont(fontImage);
    });
}

void InstallBuildToolHooks(TProgramHooks& hooks)
{
    hooks.ConvertVideos = [] { EndOnFailure(RunConvertVideos()); };
    hooks.MeasureFont = [](const std::string& fontImage) { EndOnFailure(RunMeasureFont(fontImage)); };
    hooks.UpdateVersion = [] { EndOnFailure(RunUpdateVersion()); };
    hooks.CompileRelease = [] {
        const auto& args = AppArgs();
        // The size is tested first because args[2] exists only when a word follows the mode.
        // Letter case is ignored, so "NoData" counts too.
        EndOnFailure(RunCompileRelease(args.size() > 2 && ToLower(args[2]) == "nodata"));
    };
}
