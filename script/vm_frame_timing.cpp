/*
 * Keeps two optional callbacks that a section object calls when it is constructed and destroyed;
 * while a pointer is null, its call is skipped.
 */
#include "script/vm_frame_timing.h"

namespace {

TBeginFrameTiming beginTiming = nullptr;
TFinishFrameTiming finishTiming = nullptr;

}  // namespace

void SetScriptFrameTiming(TBeginFrameTiming begin, TFinishFrameTiming finish)
{
    beginTiming = begin;
    finishTiming = finish;
}

TScriptVMTimingSection::TScriptVMTimingSection()
{
    if (beginTiming) beginTiming("Script VM");
}

TScriptVMTimingSection::~TScriptVMTimingSection()
{
    if (finishTiming) finishTiming();
}
