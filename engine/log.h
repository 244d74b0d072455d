#pragma once
// The one process-wide log. Levels: 0 fatal ("[FATAL]": a message box, then the program
// ends with a non-zero status), 1 "[ERROR]", 2 "[WARNING]", 3 and above plain. Lines go to
// standard output and to the log file, both only while a log file is open.
#include <string>

int Log(const std::string& text, int level = 3);
void InitializeLog(const std::string& path);
void DeinitializeLog();
bool LogIsOpen();
