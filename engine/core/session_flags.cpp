/*
 * Holds two flags that start at 0; TShader::Compile builds nothing while ServerFlag is 1.
 */
#include "engine/core/session_flags.h"

int ServerFlag = 0;
int GameRunning = 0;
