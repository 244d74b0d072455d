/*
 * Writes and reads the packet with which a game asks a host to let it in. Writer and readers must
 * agree on every field, width and position: connect type, version, player record, password, then a
 * counted list of archives. Reading takes two calls on one stream, header first, so a caller can
 * look at the version before the rest is parsed.
 */
#include "net/join_request.h"

#include "engine/pak_file.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/peer_text.h"

std::vector<TPakEntry> LoadedPaks()
{
    std::vector<TPakEntry> paks;
    PakFileList().ForEach([&](const std::shared_ptr<TPakFile>& pak) { paks.push_back({pak->SourceURL, pak->Hash}); });
    return paks;
}

void WriteJoinRequest(TStream& stream, const TNetworkClient& record, const std::string& password,
                      const std::vector<TPakEntry>& paks)
{
    stream.WriteByte(static_cast<uint8_t>(CONNECT_TYPE_JOIN));
    stream.WriteInt(PROTOCOL_VERSION);
    record.Save(stream);
    // The password's length is an int, the archive texts' a byte; ReadJoinBody names the same
    // widths.
    WriteWireText(stream, password, TLengthWidth::Int);
    stream.WriteInt(static_cast<int32_t>(paks.size()));
    for (const auto& pak : paks) {
        WriteWireText(stream, pak.SourceURL, TLengthWidth::Byte);
        WriteWireText(stream, pak.Hash, TLengthWidth::Byte);
    }
}

void ReadJoinHeader(TStream& stream, TJoinRequest& request)
{
    request.ConnectType = stream.ReadByte();
    request.Version = stream.ReadInt();
}

void ReadJoinBody(TStream& stream, TJoinRequest& request)
{
    request.Record = std::make_shared<TNetworkClient>();
    request.Record->Load(stream);
    request.Password = ReadWireText(stream, TLengthWidth::Int);
    const int32_t count = stream.ReadInt();
    // Each entry takes two length bytes at least.
    if (count < 0 || count > (stream.Size() - stream.Pos()) / 2) throw TMalformedPacket("its archive count does not fit");
    // With 11 bytes left, a count of 5 passes the check above and 6 is refused before anything is
    // read.
    for (int32_t i = 0; i < count; ++i) {
        TPakEntry pak;
        pak.SourceURL = ReadWireText(stream, TLengthWidth::Byte);
        pak.Hash = ReadWireText(stream, TLengthWidth::Byte);
        request.Paks.push_back(std::move(pak));
    }
}
