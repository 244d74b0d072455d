#pragma once
// Program-wide values of the networked game that the engine reads: 1 while this process
// hosts, and 1 while a game runs on the host. The network layer sets them.
extern int ServerFlag;
extern int GameRunning;
