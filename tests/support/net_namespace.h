#pragma once
// Runs a piece of a test in a child process inside a network namespace of its own that holds
// only loopback, so nothing the piece sends (a server's multicast discovery, a peer's
// datagrams) can leave the machine, and firewall rules set there touch nothing else.
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace net_namespace_detail {

inline bool EnterOwnNetworkNamespace()
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    } else if (unshare(CLONE_NEWNET) != 0) {
        return false;
    }
    return std::system("ip link set lo up") == 0;
}

}  // namespace net_namespace_detail

// What body returned, or nothing when this machine allows no namespace (the caller skips).
inline std::optional<std::string> RunInOwnNetworkNamespace(const std::function<std::string()>& body)
{
    constexpr int NO_NAMESPACE = 77;
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(channel[0]);
        if (!net_namespace_detail::EnterOwnNetworkNamespace()) _exit(NO_NAMESPACE);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        for (std::size_t sent = 0; sent < result.size();) {
            const ssize_t n = write(channel[1], result.data() + sent, result.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == NO_NAMESPACE) return std::nullopt;
    return output;
}
