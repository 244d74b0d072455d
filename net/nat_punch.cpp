/*
 * Finds the NAT type by a chain of STUN requests, run as a state machine that is polled.
 * TStunTransaction handles one request and its answer; TNATTest holds one transaction at a time,
 * and when it ends Advance either begins the next stage or finishes with a result. The stages
 * share one socket, because the mapping under test belongs to that socket's port. Whatever else
 * arrives on the socket meanwhile is read and dropped. Only the TNATPunch functions wait for the
 * end, by polling inside the pumping wait.
 */
#include "net/nat_punch.h"

#include "engine/log.h"
#include "engine/port_setting.h"
#include "net/pumping_wait.h"
#include "net/tcp_socket.h"
#include "net/udp_socket.h"
#include "platform/clock.h"

#include <exception>

namespace {

constexpr int RESEND_WAIT_MS = 100;
// Three transactions at most can go unanswered; a drive never needs longer than this.
constexpr int LONGEST_TEST_MS = 4 * TNATPunch::TIMEOUT;

// ChangeRequest is set when either flag is: (false, true) gives ChangeRequest 1, IP 0, port 1, and
// (false, false) a plain request.
TSTUNMessage BindingRequest(bool changeIP, bool changePort)
{
    TSTUNMessage request;
    request.ChangeRequest = changeIP || changePort ? 1 : 0;
    request.ChangeRequestIP = changeIP ? 1 : 0;
    request.ChangeRequestPort = changePort ? 1 : 0;
    return request;
}

}  // namespace

// The request is turned into bytes once, so each resend carries the same transaction id and a late
// answer to an earlier send still matches. The socket is held by reference and must outlive the
// transaction.
TStunTransaction::TStunTransaction(const TSTUNMessage& request, TUdpSocket& socket, int32_t host, int32_t port)
    : request_(request), bytes_(request.ToBytes()), socket_(socket), host_(host), port_(port), start_(MilliSecs())
{
    Send();
}

void TStunTransaction::Send()
{
    socket_.SendTo(host_, port_, bytes_);
    lastSend_ = MilliSecs();
}

bool TStunTransaction::Poll()
{
    if (answer_ || timedOut_) return true;
    bool stray = false;
    // Empties the socket's queue before the clock is read, so an answer already waiting wins over
    // a time-out due in the same call.
    while (auto datagram = socket_.Receive(TSTUNMessage::MAX_BYTES)) {
        try {
            auto message = std::make_shared<TSTUNMessage>();
            message->Parse(datagram->Bytes);
            if (message->MsgType == TSTUNMessage::BINDING_RESPONSE &&
                TSTUNMessage::CompareTransactionID(*message, request_)) {
                answer_ = TAnswer{message, datagram->Host};
                return true;
            }
        } catch (const std::exception&) {
        }
        // Reached by datagrams that fail to parse as well as by those that parse but do not match.
        stray = true;
    }
    const int64_t now = MilliSecs();
    // Nothing listens there: no answer will come.
    if (now - start_ >= TNATPunch::TIMEOUT || socket_.Refused(host_, port_)) {
        timedOut_ = true;
        return true;
    }
    if (stray || now - lastSend_ >= RESEND_WAIT_MS) Send();
    return false;
}

// A port outside 1-65535 (refused with its setting at start-up) names no server to ask.
TNATTest::TNATTest(const std::string& host, int32_t port, std::shared_ptr<TUdpSocket> socket, bool closeWhenDone)
    : socket_(std::move(socket)), closeWhenDone_(closeWhenDone), server_(IsPort(port) ? ResolveIPv4(host) : 0),
      port_(port)
{
    // The address this socket really sends from toward the server, not a name look-up's.
    localHost_ = server_ ? LocalAddressToward(server_, port) : 0;
    // Asked of the socket, since the mapped port is later compared with the port really in use.
    ownPort_ = socket_->LocalPort();
    if (!server_)
        Finish(NAT_UNKNOWN, localHost_, ownPort_);
    else
        Begin(TStage::First, BindingRequest(false, false), server_, port_);
}

// Destroys the previous transaction, so anything needed from its answer must be copied first.
void TNATTest::Begin(TStage stage, const TSTUNMessage& request, int32_t host, int32_t port)
{
    stage_ = stage;
    transaction_ = std::make_unique<TStunTransaction>(request, *socket_, host, port);
}

bool TNATTest::Poll()
{
    if (result_) return true;
    // One call completes at most one stage. After the last one transaction_ is null, which is why
    // the result is tested first.
    if (transaction_->Poll()) Advance();
    return result_ != nullptr;
}

void TNATTest::Advance()
{
    // A copy, because Begin and Finish both destroy the transaction that holds the answer.
    const auto answer = transaction_->Answer();
    switch (stage_) {
    case TStage::First:
        if (!answer) return Finish(NAT_UNKNOWN, localHost_, ownPort_);
        first_ = answer;
        return Begin(TStage::ChangeAddress, BindingRequest(true, true), server_, port_);
    case TStage::ChangeAddress: {
        const TSTUNMessage& first = *first_->Message;
        // A change-address reply counts only when it really came from the server's other address.
        const bool answered = answer && answer->FromHost != first_->FromHost;
        // A difference in address or port is enough: own port 7777 seen outside as 40123 means a
        // NAT.
        const bool behindNat = !(first.MappedAddressHost == localHost_ && first.MappedAddressPort == ownPort_);
        if (!behindNat) return Finish(answered ? 1 : 3, first.MappedAddressHost, first.MappedAddressPort);
        // The reply came in from an address this socket had not sent to, so the mapping is open to
        // any sender: full cone.
        if (answered) return Finish(4, first.MappedAddressHost, first.MappedAddressPort);
        return Begin(TStage::RepeatAtChanged, BindingRequest(false, false), first.ChangedAddressHost,
                     first.ChangedAddressPort);
    }
    case TStage::RepeatAtChanged: {
        const TSTUNMessage& first = *first_->Message;
        if (!answer) return Finish(-1, localHost_, ownPort_);
        // The same socket got another mapping for another destination, say port 40124 after 40123,
        // which makes the NAT symmetric.
        if (answer->Message->MappedAddressHost != first.MappedAddressHost ||
            answer->Message->MappedAddressPort != first.MappedAddressPort)
            return Finish(5, first.MappedAddressHost, first.MappedAddressPort);
        return Begin(TStage::ChangePort, BindingRequest(false, true), first.ChangedAddressHost, first.ChangedAddressPort);
    }
    case TStage::ChangePort: {
        const TSTUNMessage& first = *first_->Message;
        // The reply is asked from another port of the host just contacted. If it passes, the NAT
        // filters by host alone (6); if not, by port too (7).
        return Finish(answer ? 6 : 7, first.MappedAddressHost, first.MappedAddressPort);
    }
    }
}

void TNATTest::Finish(int32_t type, int32_t externalHost, int32_t externalPort)
{
    result_ = TNATResult::Create(type, DottedIP(externalHost), externalPort);
    result_->LocalHost = DottedIP(localHost_);
    result_->LocalPort = ownPort_;
    // The transaction refers to the socket, so it goes before the socket may be closed.
    transaction_.reset();
    if (closeWhenDone_) socket_->Close();
}

std::shared_ptr<TSTUNMessage> TNATPunch::DoTransaction(const TSTUNMessage& request, TUdpSocket& socket,
                                                       int32_t address, int32_t port)
{
    TStunTransaction transaction(request, socket, address, port);
    WaitWithPumping([&] { return transaction.Poll(); }, LONGEST_TEST_MS);
    return transaction.Answer() ? transaction.Answer()->Message : nullptr;
}

std::shared_ptr<TNATResult> TNATPunch::DetermineNATType(const std::string& host, int32_t port,
                                                        std::shared_ptr<TUdpSocket> socket, int32_t localPort)
{
    // A socket opened here is closed by the test when it finishes; one from the caller stays open.
    const bool own = !socket;
    if (own) socket = TUdpSocket::Bind("", localPort);
    // No socket could be bound, so nothing was tested: the type is -1, not NAT_UNKNOWN.
    if (!socket) return TNATResult::Create(-1, "127.0.0.1", 0);
    TNATTest test(host, port, socket, own);
    // Without a server to ask, the result is there at once; only a real test is waited for.
    if (!test.Poll()) {
        Log("Testing the NAT type against " + host + ":" + std::to_string(port) + " ...");
        WaitWithPumping([&] { return test.Poll(); }, LONGEST_TEST_MS);
    }
    // Every transaction keeps its own time-out, so the test ends within the wait.
    const auto result = test.Result() ? test.Result() : TNATResult::Create(NAT_UNKNOWN, "127.0.0.1", 0);
    Log("NAT type: " + result->GetText() + ".");
    return result;
}
