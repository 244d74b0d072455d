#pragma once
// Python's own HTTP server ("python3 -m http.server") serving a folder on 127.0.0.1 and a
// free port, started and stopped by the test that needs it.
#include "platform/process.h"

#include <memory>
#include <string>

class TPythonHttpServer {
public:
    explicit TPythonHttpServer(const std::string& folder)
    {
        process_ = TProcess::Create(
            {"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
        std::string line;
        // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..."
        if (process_ && process_->ReadOutputLine(line)) {
            const std::size_t at = line.find(" port ");
            if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 6);
        }
    }
    ~TPythonHttpServer()
    {
        if (process_) process_->Terminate();
    }

    bool Running() const { return port_ > 0; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }

private:
    std::shared_ptr<TProcess> process_;
    int port_ = 0;
};
