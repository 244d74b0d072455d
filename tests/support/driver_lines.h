#pragma once
// A machine driven by another process reads its commands, a line each, from standard input.
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

// The whole lines written to our standard input so far, without waiting; a part line stays in
// `pending`. `closed` tells whether the writer has closed its end.
inline std::vector<std::string> ReadDriverLines(std::string& pending, bool& closed)
{
    closed = false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char buffer[512];
    while (poll(&input, 1, 0) == 1 && (input.revents & (POLLIN | POLLHUP))) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            closed = true;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> lines;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        lines.push_back(pending.substr(0, end));
    return lines;
}
