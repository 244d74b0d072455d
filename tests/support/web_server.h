#pragma once
// The download tests' web server, web_server.py beside this file (see its description).
#include <string>

inline std::string TestWebServerScript() { return DROVASK_TEST_SUPPORT_DIR "/web_server.py"; }
