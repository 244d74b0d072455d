#include "tools/build_tools/build_output.h"

#include <iostream>

void PrintLine(const std::string& text)
{
    // Flushed at once: the lines of a child process are echoed in between.
    std::cout << text << std::endl;
}

int RunBuildMode(const std::function<void()>& body)
{
    try {
        body();
        return 0;
    } catch (const TBuildFailure& failure) {
        PrintLine(failure.what());
        return 1;
    }
}
