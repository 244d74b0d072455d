#pragma once
// Crashes in CrashTestWithParameters(42, "yard").
void CrashTestWithTheAnswer();
