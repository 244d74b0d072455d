#pragma once
// The self-update (net/updater.h) as the title screen drives it: its messages in menu
// message boxes, its steps, status line and progress behind TSelfUpdate.
void WireTitleScreenUpdater();
