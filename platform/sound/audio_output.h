#pragma once
// A sound device that pulls mixed frames from the system on its own thread.
#include <memory>

class TAudioSystem;

class TAudioOutput {
public:
    virtual ~TAudioOutput() = default;  // stops the thread and closes the device
};

// The machine's default device through OpenAL; null when it cannot be opened.
std::unique_ptr<TAudioOutput> OpenOpenALOutput(TAudioSystem& system);
