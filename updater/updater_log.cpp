// The updater keeps no log file: what the pak reader reports joins the rest of its report on
// standard output.
#include "engine/log.h"

#include <cstdlib>
#include <iostream>

int Log(const std::string& text, int level)
{
    static const char* const prefixes[] = {"[FATAL]", "[ERROR]", "[WARNING]"};
    std::cout << (level >= 0 && level <= 2 ? prefixes[level] : "") << text << std::endl;
    if (level == 0) std::exit(1);
    return 0;
}

void InitializeLog(const std::string&, int64_t) {}
void DeinitializeLog() {}
bool LogIsOpen() { return false; }
