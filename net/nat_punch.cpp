#include "net/nat_punch.h"

#include "net/pumping_wait.h"
#include "net/tcp_socket.h"
#include "net/udp_socket.h"
#include "platform/clock.h"

#include <exception>
#include <optional>

namespace {

constexpr int RESEND_WAIT_MS = 100;

struct TStunAnswer {
    std::shared_ptr<TSTUNMessage> Message;
    int32_t FromHost = 0;
};

// The request is sent again every 100 ms (or sooner when a stray datagram comes in) until a
// binding response with its transaction id arrives. Malformed datagrams are ignored.
std::optional<TStunAnswer> Transact(const TSTUNMessage& request, TUdpSocket& socket, int32_t address, int32_t port)
{
    const std::string bytes = request.ToBytes();
    const int64_t start = MilliSecs();
    std::optional<TStunAnswer> answer;
    while (!answer && MilliSecs() - start < TNATPunch::TIMEOUT) {
        socket.SendTo(address, port, bytes);
        WaitWithPumping(
            [&] {
                auto datagram = socket.Receive(TSTUNMessage::MAX_BYTES);
                if (!datagram) return false;
                try {
                    auto message = std::make_shared<TSTUNMessage>();
                    message->Parse(datagram->Bytes);
                    if (message->MsgType == TSTUNMessage::BINDING_RESPONSE &&
                        TSTUNMessage::CompareTransactionID(*message, request))
                        answer = TStunAnswer{message, datagram->Host};
                } catch (const std::exception&) {
                }
                return true;
            },
            RESEND_WAIT_MS);
    }
    return answer;
}

TSTUNMessage BindingRequest(bool changeIP, bool changePort)
{
    TSTUNMessage request;
    request.ChangeRequest = changeIP || changePort ? 1 : 0;
    request.ChangeRequestIP = changeIP ? 1 : 0;
    request.ChangeRequestPort = changePort ? 1 : 0;
    return request;
}

std::shared_ptr<TNATResult> RunBindingTests(int32_t server, int32_t port, TUdpSocket& socket)
{
    // The address this socket really sends from toward the server, not a name look-up's.
    const int32_t localHost = server ? LocalAddressToward(server, port) : 0;
    const int32_t ownPort = socket.LocalPort();
    auto result = [&](int32_t type, int32_t externalHost, int32_t externalPort) {
        auto made = TNATResult::Create(type, DottedIP(externalHost), externalPort);
        made->LocalHost = DottedIP(localHost);
        made->LocalPort = ownPort;
        return made;
    };
    // An unknown server answers nothing: blocked, without waiting out the time-outs.
    if (!server) return result(2, localHost, ownPort);

    auto test1 = Transact(BindingRequest(false, false), socket, server, port);
    if (!test1) return result(2, localHost, ownPort);
    const TSTUNMessage& first = *test1->Message;
    const int32_t mappedHost = first.MappedAddressHost, mappedPort = first.MappedAddressPort;

    // A change-address reply counts only when it really came from the server's other address.
    auto test2 = Transact(BindingRequest(true, true), socket, server, port);
    const bool test2Answered = test2 && test2->FromHost != test1->FromHost;
    const bool behindNat = !(mappedHost == localHost && mappedPort == ownPort);
    if (!behindNat) return result(test2Answered ? 1 : 3, mappedHost, mappedPort);
    if (test2Answered) return result(4, mappedHost, mappedPort);

    auto repeated = Transact(BindingRequest(false, false), socket, first.ChangedAddressHost, first.ChangedAddressPort);
    if (!repeated) return result(-1, localHost, ownPort);
    if (repeated->Message->MappedAddressHost != mappedHost || repeated->Message->MappedAddressPort != mappedPort)
        return result(5, mappedHost, mappedPort);

    auto test3 = Transact(BindingRequest(false, true), socket, first.ChangedAddressHost, first.ChangedAddressPort);
    return result(test3 ? 6 : 7, mappedHost, mappedPort);
}

}  // namespace

std::shared_ptr<TSTUNMessage> TNATPunch::DoTransaction(const TSTUNMessage& request, TUdpSocket& socket,
                                                       int32_t address, int32_t port)
{
    auto answer = Transact(request, socket, address, port);
    return answer ? answer->Message : nullptr;
}

std::shared_ptr<TNATResult> TNATPunch::DetermineNATType(const std::string& host, int32_t port,
                                                        std::shared_ptr<TUdpSocket> socket, int32_t localPort)
{
    if (socket) return RunBindingTests(ResolveIPv4(host), port, *socket);
    auto own = TUdpSocket::Bind("", localPort);
    if (!own) return TNATResult::Create(-1, "127.0.0.1", 0);
    auto result = RunBindingTests(ResolveIPv4(host), port, *own);
    own->Close();
    return result;
}
