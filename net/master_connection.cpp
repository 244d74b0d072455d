/*
 * Runs one message link over a buffered stream: Poll pumps the socket, takes at most one step (a
 * header or a payload) and then sees to the keep-alive. State, Message and MessagePayloadSize
 * carry a half-read frame from one Poll to the next. A complete message goes through ParseMessage
 * to its handler, and is kept as ReplyMessage when it answers the request SendAndAwaitReply waits
 * on. Dispose drops Socket and SocketStream, so Poll, SendMessage and IsAlive test them first.
 */
#include "net/master_connection.h"

#include "engine/log.h"
#include "net/master_client_services.h"
#include "platform/clock.h"
#include "platform/reflection.h"

namespace {

// Room for the longest frame and a little of the next one.
constexpr int64_t INPUT_LIMIT = TMasterMessage::HEADER_SIZE + TMasterMessage::MAX_PAYLOAD_SIZE + 65536;

std::string ClassNameOf(const TMasterMessage& message)
{
    const TTypeId* type = TypeIdOf(message);
    return type ? type->Name() : "?";
}

}  // namespace

TMasterMessageHandler& MessageHandlerOf(TMasterConnection& connection)
{
    return connection.Handler();
}

TMasterConnection::TMasterConnection(std::shared_ptr<TTcpSocket> socket, std::shared_ptr<TMasterMessageHandler> handler)
    : Socket(std::move(socket)), handler_(std::move(handler))
{
    // A default handler stands in for a missing one, so Handler() can dereference without a test.
    if (!handler_) handler_ = std::make_shared<TMasterMessageHandler>();
    const int64_t now = MilliSecs();
    // Starting both times at now gives a new peer the full PONG_TIMEOUT before silence can count
    // against it.
    LastPingRecievedTime = now;
    LastPongRecievedTime = now;
    PingTimer = now;
    if (Socket) {
        SocketStream = std::make_shared<TSocketStream>(Socket, INPUT_LIMIT, MAX_PENDING_OUTPUT);
        RemoteHost = Socket->RemoteHost();
        RemotePort = Socket->RemotePort();
    }
}

std::shared_ptr<TMasterConnection> TMasterConnection::Create(std::shared_ptr<TTcpSocket> socket,
                                                             std::shared_ptr<TMasterMessageHandler> handler)
{
    return std::make_shared<TMasterConnection>(std::move(socket), std::move(handler));
}

bool TMasterConnection::IsAlive() const
{
    // Messages the peer sent before it closed are still delivered.
    return DisposedOf != 1 && Socket && (Socket->Connected() || HasBufferedStep());
}

// Must match the conditions in ReadStep. After the peer closes, 8 buffered bytes still count as a
// header to read, while 60 bytes of an announced 100-byte payload can never complete and let the
// connection die.
bool TMasterConnection::HasBufferedStep() const
{
    if (!SocketStream) return false;
    const int64_t available = SocketStream->Available();
    return State == WAITING_FOR_MESSAGE ? available >= TMasterMessage::HEADER_SIZE : available >= MessagePayloadSize;
}

void TMasterConnection::Dispose()
{
    if (DisposedOf == 1) return;
    DisposedOf = 1;
    if (ModFile) {
        ModFile->Close();
        ModFile.reset();
    }
    if (Socket) {
        if (SocketStream) SocketStream->Close();
        Socket->Close();
        Socket.reset();
        SocketStream.reset();
    }
}

std::string TMasterConnection::RemoteAddress() const
{
    return DottedIP(RemoteHost) + ":" + std::to_string(RemotePort);
}

// Only a write failure is caught here; the TMasterProtocolError that Send throws for an
// unregistered class reaches the caller.
void TMasterConnection::SendMessage(TMasterMessage& message, const TMasterMessage* answering)
{
    if (!SocketStream) return;
    try {
        message.Send(*SocketStream, answering);
    } catch (const TStreamWriteException&) {
        // The link is gone; what the peer sent before it went is still read, then
        // IsAlive turns false.
        Log("Unable to send to " + RemoteAddress() + ": the connection is closed.", 2);
    }
}

void TMasterConnection::ParseMessage(const std::shared_ptr<TMasterMessage>& message)
{
    const std::string name = ClassNameOf(*message);
    Log("Recieved message type '" + name + "' from client " + RemoteAddress() + ".", 3);
    // Runs before the message is stored as a reply, so SendAndAwaitReply returns it only after its
    // handler has finished.
    message->Process(*this);
    Log("Finished processing '" + name + "' from client " + RemoteAddress() + ".", 3);
    // The peer's own keep-alive ping is a request, never the answer to ours, even when its
    // random transaction id happens to match.
    const bool peersRequest = dynamic_cast<const TPingMessage*>(message.get()) != nullptr;
    if (message->TransactionID == WaitingForReplyID && !peersRequest) ReplyMessage = message;
    LastMessage = message;
}

bool TMasterConnection::ReadStep()
{
    const int64_t available = SocketStream->Available();
    if (State == WAITING_FOR_MESSAGE && available >= TMasterMessage::HEADER_SIZE) {
        // The 8 header bytes are now gone from the stream, so Message and MessagePayloadSize must
        // last until the payload has arrived.
        Message = TMasterMessage::RecvHeader(*SocketStream, MessagePayloadSize);
        if (MessagePayloadSize > TMasterMessage::MAX_PAYLOAD_SIZE)
            throw TMasterProtocolError("Announced payload of " + std::to_string(MessagePayloadSize) +
                                       " bytes is over the limit.");
        if (MessagePayloadSize > 0) {
            State = WAITING_FOR_MESSAGE_PAYLOAD;
        } else {
            auto message = std::move(Message);
            ParseMessage(message);
        }
        return true;
    }
    if (State == WAITING_FOR_MESSAGE_PAYLOAD && available >= MessagePayloadSize) {
        auto message = std::move(Message);
        message->RecvPayload(*SocketStream, MessagePayloadSize);
        // Reset before the handler runs: a handler that waits for a reply polls this connection
        // again, and would otherwise look for a payload with Message already moved away.
        State = WAITING_FOR_MESSAGE;
        ParseMessage(message);
        return true;
    }
    return false;
}

bool TMasterConnection::Poll(int noPing)
{
    if (!SocketStream) return false;
    SocketStream->Pump();
    bool stepped = false;
    try {
        stepped = ReadStep();
    } catch (const TMasterProtocolError& error) {
        Log("Dropping master connection " + RemoteAddress() + ": " + error.what(), 1);
        Dispose();
        return false;
    } catch (const TStreamReadException& error) {
        Log("Dropping master connection " + RemoteAddress() + ": " + error.what(), 1);
        Dispose();
        return false;
    }
    // The handler may have disposed of the connection during ReadStep.
    if (noPing == 0 && DisposedOf != 1) {
        const int64_t now = MilliSecs();
        // PingTimer holds the time the next ping is due: one sent at 5000 moves it to 25000, and
        // the following one goes out at the first pinging poll after that.
        if (now > PingTimer) {
            PingTimer = now + PING_INTERVAL;
            TPingMessage ping;
            SendMessage(ping);
        }
        if (now - LastPongRecievedTime > PONG_TIMEOUT) Dispose();
    }
    return stepped;
}

std::shared_ptr<TMasterMessage> TMasterConnection::SendAndAwaitReply(const std::shared_ptr<TMasterMessage>& message,
                                                                     int timeoutMs)
{
    WaitingForReplyID = message->TransactionID;
    SendMessage(*message);
    const int64_t deadline = MilliSecs() + timeoutMs;
    while (MilliSecs() <= deadline) {
        // Tested before IsAlive, so a reply read just before the link closed is still returned.
        if (ReplyMessage && ReplyMessage->TransactionID == WaitingForReplyID) {
            WaitingForReplyID = 0;
            auto reply = std::move(ReplyMessage);
            return reply;
        }
        // A connection that has gone can bring no reply; waiting out the time-out helps nobody.
        if (!IsAlive()) return nullptr;
        // Each call makes at most one step, so a reply with a payload takes two; the sleep and the
        // event pump run only when no step was made.
        if (!Poll(1)) {
            Delay(1);
            if (const auto& pump = MasterClientServices().PumpEvents) pump();
        }
    }
    return nullptr;
}
