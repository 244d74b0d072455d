/*
 * Turns message objects into frames and back by walking their reflected fields. Send encodes the
 * fields and puts the class id and payload length in front; on the other end RecvHeader creates
 * the object from the id, and RecvPayload fills it through DecodePayload. Records carry no type,
 * and only strings carry a length, so EncodeField and DecodeField must treat each field kind alike
 * and both ends must register matching classes and fields.
 */
#include "net/master_message.h"

#include "engine/text_format.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/text.h"

#include <cstring>

namespace {

void PutInt(std::string& out, int32_t value)
{
    // Unsigned, so the shifts work on plain bits for negative values too; 258 goes out as the
    // bytes 2, 1, 0, 0.
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

template <class V>
void PutRaw(std::string& out, V value)
{
    // Little-endian on the wire and in memory on every platform this builds for.
    char bytes[sizeof(V)];
    std::memcpy(bytes, &value, sizeof(V));
    out.append(bytes, sizeof(V));
}

void EncodeField(std::string& out, const TField& field, const TObject& message)
{
    PutInt(out, TMasterMessage::WireId(field.Name));
    switch (field.Kind) {
    case TFieldKind::Byte: PutRaw(out, field.Ref<uint8_t>(message)); break;
    case TFieldKind::Short: PutRaw(out, field.Ref<uint16_t>(message)); break;
    case TFieldKind::Int: PutRaw(out, field.Ref<int32_t>(message)); break;
    case TFieldKind::Long: PutRaw(out, field.Ref<int64_t>(message)); break;
    case TFieldKind::Float: PutRaw(out, field.Ref<float>(message)); break;
    case TFieldKind::Double: PutRaw(out, field.Ref<double>(message)); break;
    case TFieldKind::String: {
        // The length sent counts the converted bytes, not those of the stored text; three of them
        // make a record of 4 + 4 + 3 = 11 bytes, id included.
        const std::string bytes = NarrowToBytes(field.Ref<std::string>(message));
        PutInt(out, static_cast<int32_t>(bytes.size()));
        out += bytes;
        break;
    }
    default: break;  // other kinds travel as their id alone
    }
}

// Reads payload bytes in order; a read past the end is a malformed message.
class TPayloadReader {
public:
    // Keeps only a reference, so the bytes must outlive the reader.
    explicit TPayloadReader(const std::string& bytes) : bytes_(bytes) {}

    std::size_t Left() const { return bytes_.size() - pos_; }

    template <class V>
    V Take()
    {
        if (Left() < sizeof(V)) throw TMasterProtocolError("Truncated field value recieved.");
        V value;
        // Copied because a value may start at any offset, where a direct read could be misaligned.
        std::memcpy(&value, bytes_.data() + pos_, sizeof(V));
        pos_ += sizeof(V);
        return value;
    }

    // The caller must check count against Left() first; a larger one would push pos_ past the end
    // and make Left() wrap to a huge number.
    std::string TakeBytes(std::size_t count)
    {
        std::string out = bytes_.substr(pos_, count);
        pos_ += count;
        return out;
    }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

void DecodeField(TPayloadReader& reader, const TField& field, TObject& message)
{
    switch (field.Kind) {
    case TFieldKind::Byte: field.Ref<uint8_t>(message) = reader.Take<uint8_t>(); break;
    case TFieldKind::Short: field.Ref<uint16_t>(message) = reader.Take<uint16_t>(); break;
    case TFieldKind::Int: field.Ref<int32_t>(message) = reader.Take<int32_t>(); break;
    case TFieldKind::Long: field.Ref<int64_t>(message) = reader.Take<int64_t>(); break;
    case TFieldKind::Float: field.Ref<float>(message) = reader.Take<float>(); break;
    case TFieldKind::Double: field.Ref<double>(message) = reader.Take<double>(); break;
    case TFieldKind::String: {
        // Read as signed so that a negative length can be refused before the cast would turn it
        // into a huge count.
        const int32_t length = reader.Take<int32_t>();
        // A length that does not fit leaves the field as it is; decoding goes on after it.
        if (length >= 0 && static_cast<std::size_t>(length) <= reader.Left())
            field.Ref<std::string>(message) = BytesToText(reader.TakeBytes(static_cast<std::size_t>(length)));
        break;
    }
    default: break;
    }
}

}  // namespace

TMasterMessage::TMasterMessage() : TransactionID(Rand(0, 9999999)) {}

int32_t TMasterMessage::WireId(const std::string& name)
{
    return StringToHashCode(name);
}

std::shared_ptr<TMasterMessage> TMasterMessage::RecvHeader(TStream& stream, int32_t& payloadSize)
{
    const int32_t id = stream.ReadInt();
    // Passed on as announced; ReadStep compares it with MAX_PAYLOAD_SIZE.
    payloadSize = stream.ReadInt();
    if (const TTypeId* base = TypeIdOf<TMasterMessage>()) {
        for (const TTypeId* type : base->DerivedTypes()) {
            if (WireId(type->Name()) == id && type->CanCreate())
                return std::static_pointer_cast<TMasterMessage>(type->NewObject());
        }
    }
    // Also reached when the base class itself is not registered, since no id can be matched then.
    throw TMasterProtocolError("Invalid message ID recieved.");
}

void TMasterMessage::RecvPayload(TStream& stream, int32_t payloadSize)
{
    if (payloadSize <= 0) return;
    DecodePayload(stream.ReadString(payloadSize));
}

// Fields are found by id, so records may come in any order. A field that is not named keeps its
// value, and fields set before an error stay set.
void TMasterMessage::DecodePayload(const std::string& payload)
{
    const TTypeId* type = TypeIdOf(*this);
    if (!type) throw TMasterProtocolError("Unregistered message class.");
    const auto fields = type->Fields();
    TPayloadReader reader(payload);
    while (reader.Left() > 0) {
        const int32_t id = reader.Take<int32_t>();
        const TField* match = nullptr;
        for (const TField* field : fields) {
            if (WireId(field->Name) == id) {
                match = field;
                break;
            }
        }
        // A record does not say how long its value is, so an unknown one cannot be skipped.
        if (!match) throw TMasterProtocolError("Invalid field ID hash code recieved.");
        DecodeField(reader, *match, *this);
    }
}

std::string TMasterMessage::EncodePayload() const
{
    std::string payload;
    if (const TTypeId* type = TypeIdOf(*this)) {
        for (const TField* field : type->Fields()) EncodeField(payload, *field, *this);
    }
    return payload;
}

void TMasterMessage::Send(TStream& stream, const TMasterMessage* answering)
{
    // Must come before EncodePayload, since a later change would not reach the peer.
    if (answering) TransactionID = answering->TransactionID;
    const TTypeId* type = TypeIdOf(*this);
    if (!type) throw TMasterProtocolError("Unregistered message class.");
    const std::string payload = EncodePayload();
    // Header and payload are joined and handed over in one write; a 16-byte payload makes a
    // 24-byte frame.
    std::string frame;
    PutInt(frame, WireId(type->Name()));
    PutInt(frame, static_cast<int32_t>(payload.size()));
    frame += payload;
    stream.WriteBytes(frame.data(), static_cast<int64_t>(frame.size()));
    stream.Flush();
}
