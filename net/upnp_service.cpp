// SOAP actions of a device's services, and the WANIPConnection port mapping actions.
#include "net/http_download.h"
#include "net/http_url.h"
#include "net/tcp_socket.h"
#include "net/udp_socket.h"
#include "net/upnp_device.h"
#include "platform/text.h"

namespace {

// Passed to GatewayLimits for every action, so an endless reply cannot grow without bound.
constexpr int64_t MAX_SOAP_REPLY_BYTES = 256 * 1024;

std::string EscapeXml(const std::string& text)
{
    std::string out;
    // One pass over the input, so the ampersands of the entities it adds are not escaped again.
    // The apostrophe stays as it is, which is valid in element text and in the double-quoted
    // attribute where the results are used.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string TUPNPDeviceService::ControlAddress() const
{
    if (StartsWithIgnoreCase(ControlURL, "http://") || StartsWithIgnoreCase(ControlURL, "https://")) return ControlURL;
    // The service does not keep its device alive. Once the device is gone the base is empty, and a
    // relative control URL comes back without a host.
    const auto device = Device.lock();
    std::string base = device ? device->URLBase : std::string();
    if (EndsWith(base, "/") && StartsWith(ControlURL, "/")) base.pop_back();
    return base + ControlURL;
}

std::optional<TXmlElement> TUPNPDeviceService::InvokeSOAPAction(
    const std::string& action, const std::vector<std::pair<std::string, std::string>>& arguments)
{
    std::string body = "<?xml version=\"1.0\"?>\r\n"
                       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
                       "\t<s:Body>\r\n"
                       "\t\t<m:" +
                       action + " xmlns:m=\"" + EscapeXml(ServiceType) + "\">\r\n";
    // Values are escaped but names are written as they are, so names must be valid XML element
    // names. The arguments go out in the order given, which is why they come as a vector of pairs
    // and not as a map.
    for (const auto& [name, value] : arguments) body += "\t\t\t<" + name + ">" + EscapeXml(value) + "</" + name + ">\r\n";
    body += "\t\t</m:" + action + ">\r\n\t</s:Body>\r\n</s:Envelope>\r\n";
    // Names the action a second time, outside the XML. Service type and action must agree with
    // those in the body, and the type keeps the version suffix the gateway advertised.
    const std::vector<std::string> headers = {"SOAPACTION: \"" + ServiceType + "#" + action + "\"",
                                              "CONTENT-TYPE: text/xml; charset=\"utf=8\""};
    const std::string reply = DownloadFilePOST(ControlAddress(), headers, body, "200 OK", GatewayLimits(MAX_SOAP_REPLY_BYTES));
    if (reply.empty() || ToLower(reply).find("invalid request") != std::string::npos) return std::nullopt;
    const auto envelope = ParseXmlDocument(NarrowToBytes(reply));
    // A reply that is not a SOAP envelope, such as an HTML page, counts as no answer.
    if (!envelope || !EqualsIgnoreCase(envelope->Name(), "envelope")) return std::nullopt;
    const auto soapBody = envelope->Child("body");
    // The response element is named after the action: "AddPortMapping" is answered by
    // "AddPortMappingResponse". A SOAP fault holds no such element, so callers see a refusal and a
    // silent gateway alike as nothing.
    return soapBody ? soapBody->Child(action + "Response") : std::nullopt;
}

std::string TUPNPDeviceService::GetSOAPResult(const std::optional<TXmlElement>& element, const std::string& name)
{
    // Accepts an empty result so that it can be wrapped straight around InvokeSOAPAction; a failed
    // action then reads as "", the same as a missing child.
    if (!element) return "";
    const auto child = element->Child(name);
    return child ? child->Text() : "";
}

std::string TUPNPWanIPConnection::GetExternalIPAddress()
{
    return GetSOAPResult(InvokeSOAPAction("GetExternalIPAddress", {}), "NewExternalIPAddress");
}

std::string TUPNPWanIPConnection::GetInternalIPAddress()
{
    // The address the gateway sees this machine by: the source of the route toward it.
    const auto url = ParseHttpUrl(ControlAddress());
    // Without a full HTTP address there is no host to find a route to, for example when the device
    // is gone and the control URL is relative.
    if (!url) return "";
    const int32_t gateway = ResolveIPv4(url->Host);
    // 0 stands for no address, both from the name lookup and from the route lookup. An unresolved
    // host skips the route lookup, and either failure ends as "".
    const int32_t local = gateway == 0 ? 0 : LocalAddressToward(gateway, url->Port);
    return local == 0 ? "" : DottedIP(local);
}

int TUPNPWanIPConnection::AddPortMapping(const std::string& remoteHost, int externalPort, const std::string& protocol,
                                         int internalPort, const std::string& internalClient, int enabled,
                                         const std::string& description, int leaseDuration)
{
    // Success means that the response element came back. It carries no values for this action, so
    // its presence is all there is to test; 0 covers a refusal as well as no reply. Numbers are
    // sent as decimal text.
    return InvokeSOAPAction("AddPortMapping", {{"NewRemoteHost", remoteHost},
                                               {"NewExternalPort", std::to_string(externalPort)},
                                               {"NewProtocol", protocol},
                                               {"NewInternalPort", std::to_string(internalPort)},
                                               {"NewInternalClient", internalClient},
                                               {"NewEnabled", std::to_string(enabled)},
                                               {"NewPortMappingDescription", description},
                                               {"NewLeaseDuration", std::to_string(leaseDuration)}})
               ? 1
               : 0;
}

int TUPNPWanIPConnection::DeletePortMapping(const std::string& remoteHost, int externalPort, const std::string& protocol)
{
    // Remote host, external port and protocol together identify a mapping, so they must be the
    // ones it was added with. A port mapped for both UDP and TCP takes two calls.
    return InvokeSOAPAction("DeletePortMapping", {{"NewRemoteHost", remoteHost},
                                                  {"NewExternalPort", std::to_string(externalPort)},
                                                  {"NewProtocol", protocol}})
               ? 1
               : 0;
}

std::vector<std::shared_ptr<TUPNPPortMap>> TUPNPWanIPConnection::ListPortMappings()
{
    std::vector<std::shared_ptr<TUPNPPortMap>> mappings;
    // The gateway is not asked for a count: indexes run from 0 until one goes unanswered, so three
    // mappings cost four requests. A request that fails midway looks just like the end, and the
    // entries read so far are returned.
    for (int index = 0; index < MAX_LISTED_MAPPINGS; ++index) {
        const auto entry = InvokeSOAPAction("GetGenericPortMappingEntry", {{"NewPortMappingIndex", std::to_string(index)}});
        if (!entry) break;
        auto map = std::make_shared<TUPNPPortMap>();
        // Fields the gateway leaves out come back as "" from GetSOAPResult, so a sparse entry is
        // still listed.
        map->NewRemoteHost = GetSOAPResult(entry, "NewRemoteHost");
        map->NewExternalPort = TextToInt(GetSOAPResult(entry, "NewExternalPort"));
        map->NewProtocol = GetSOAPResult(entry, "NewProtocol");
        map->NewInternalPort = TextToInt(GetSOAPResult(entry, "NewInternalPort"));
        map->NewInternalClient = GetSOAPResult(entry, "NewInternalClient");
        map->NewEnabled = TextToInt(GetSOAPResult(entry, "NewEnabled"));
        map->NewPortMappingDescription = GetSOAPResult(entry, "NewPortMappingDescription");
        map->NewLeaseDuration = TextToInt(GetSOAPResult(entry, "NewLeaseDuration"));
        mappings.push_back(map);
    }
    return mappings;
}
