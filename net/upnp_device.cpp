/*
 * Turns a gateway's XML description into a device object with a list of typed services.
 * ParseDescription downloads the text and ReadDescription parses it, handing the root to
 * ParseDeviceListNode, which copies the fields and calls itself for nested device lists. Each
 * service list goes to ParseServiceListNode, which picks the class through CreateServiceForType.
 * Services of nested devices therefore end up in one flat list on the same object, each with a
 * weak pointer back to it.
 */
#include "net/upnp_device.h"

#include "net/http_download.h"
#include "platform/text.h"

namespace {

constexpr const char* WAN_IP_CONNECTION = "urn:schemas-upnp-org:service:WANIPConnection";
constexpr const char* WAN_COMMON_INTERFACE_CONFIG = "urn:schemas-upnp-org:service:WANCommonInterfaceConfig";
constexpr const char* LAYER3_FORWARDING = "urn:schemas-upnp-org:service:Layer3Forwarding";

constexpr int64_t MAX_DESCRIPTION_BYTES = 1024 * 1024;

// "urn:...:WANIPConnection:1" without its ":1".
std::string WithoutVersion(const std::string& type)
{
    // Only a tail made wholly of digits is cut. A type that ends in its name, or in a bare colon,
    // comes back unchanged.
    const std::size_t colon = type.rfind(':');
    if (colon == std::string::npos || colon + 1 == type.size()) return type;
    const std::string tail = type.substr(colon + 1);
    return tail.find_first_not_of("0123456789") == std::string::npos ? type.substr(0, colon) : type;
}

}  // namespace

THttpLimits GatewayLimits(int64_t maxBytes)
{
    THttpLimits limits;
    limits.MaxBytes = maxBytes;
    // Discovery reads descriptions one after another, so a gateway that hangs holds up all that
    // follow it for as long as these times allow.
    limits.StallMs = 3000;
    limits.TotalMs = 10000;
    return limits;
}

std::shared_ptr<TUPNPDeviceService> CreateServiceForType(const std::string& serviceType)
{
    const std::string type = WithoutVersion(serviceType);
    if (EqualsIgnoreCase(type, WAN_IP_CONNECTION)) return std::make_shared<TUPNPWanIPConnection>();
    if (EqualsIgnoreCase(type, WAN_COMMON_INTERFACE_CONFIG)) return std::make_shared<TUPNPWANCommonInterfaceConfig>();
    if (EqualsIgnoreCase(type, LAYER3_FORWARDING)) return std::make_shared<TUPNPLayer3Forwarding>();
    // An unknown type still gets a working service that can invoke actions; it just fails the cast
    // to TUPNPWanIPConnection and so receives no port mappings.
    return std::make_shared<TUPNPDeviceService>();
}

int TUPNPDevice::ParseDescription()
{
    Description = DownloadFile(Location, 0, GatewayLimits(MAX_DESCRIPTION_BYTES));
    return ReadDescription();
}

int TUPNPDevice::ReadDescription()
{
    // An error page can arrive as an ordinary body, so its wording is checked as well as its being
    // empty.
    if (Description.empty() || ToLower(Description).find("invalid request") != std::string::npos) return 0;
    const auto root = ParseXmlDocument(NarrowToBytes(Description));
    if (root && EqualsIgnoreCase(root->Name(), "root")) ParseDeviceListNode(*root);
    // Text that is not XML, or has another root element, sets no fields, so a fresh device ends
    // here with 0.
    if (DeviceType.empty()) return 0;
    const std::size_t colon = DeviceType.rfind(':');
    // The number after the last colon: a type ending in "InternetGatewayDevice:2" gives "2".
    // Without a colon the whole text is converted.
    DeviceVersion = std::to_string(TextToInt(colon == std::string::npos ? DeviceType : DeviceType.substr(colon + 1)));
    return 1;
}

void TUPNPDevice::ParseDeviceListNode(const TXmlElement& element)
{
    for (const auto& child : element.Children()) {
        // Element names are lowered here, so the names compared below must be written in lower
        // case.
        const std::string name = ToLower(child.Name());
        if (name == "urlbase") URLBase = Trim(child.Text());
        if (name != "device") continue;
        for (const auto& field : child.Children()) {
            const std::string key = ToLower(field.Name());
            const std::string value = Trim(field.Text());
            if (key == "devicetype") DeviceType = value;
            else if (key == "friendlyname") FriendlyName = value;
            else if (key == "manufacturer") Manufacturer = value;
            else if (key == "manufacturerurl") ManufacturerURL = value;
            else if (key == "modeldescription") ModelDescription = value;
            else if (key == "modelname") ModelName = value;
            else if (key == "modelnumber") ModelNumber = value;
            else if (key == "modelurl") ModelURL = value;
            else if (key == "serialnumber") SerialNumber = value;
            else if (key == "udn") UDN = value;
            else if (key == "upc") UPC = value;
            else if (key == "presentationurl") PresentationURL = value;
            else if (key == "servicelist") ParseServiceListNode(field);
            else if (key == "devicelist") ParseDeviceListNode(field);
        }
    }
    // Used when no urlbase element has been met so far. A nested device list can reach this first;
    // a urlbase that follows in the outer list still replaces the result.
    if (URLBase.empty()) {
        // The scheme, host and port of the description's own address.
        std::string rest = Location;
        const std::string scheme = "http://";
        if (StartsWithIgnoreCase(rest, scheme)) rest.erase(0, scheme.size());
        URLBase = scheme + rest.substr(0, rest.find('/'));
    }
}

void TUPNPDevice::ParseServiceListNode(const TXmlElement& element)
{
    // Needs the device to be owned by a shared_ptr already, as the ones made in Discover are. The
    // services keep it only weakly, since a strong pointer would form a cycle with Services and
    // neither side would be freed.
    auto self = std::static_pointer_cast<TUPNPDevice>(shared_from_this());
    for (const auto& child : element.Children()) {
        if (!EqualsIgnoreCase(child.Name(), "service")) continue;
        auto text = [&](const char* name) {
            // A missing child gives "", so an incomplete service is still listed.
            const auto field = child.Child(name);
            return field ? Trim(field->Text()) : std::string();
        };
        auto service = CreateServiceForType(text("servicetype"));
        service->ServiceType = text("servicetype");
        service->ServiceID = text("serviceid");
        service->ControlURL = text("controlurl");
        service->EventSubURL = text("eventsuburl");
        service->SCPDURL = text("scpdurl");
        service->Device = self;
        Services.push_back(service);
    }
}

std::shared_ptr<TUPNPDeviceService> TUPNPDevice::GetServiceByType(const std::string& type)
{
    for (const auto& service : Services)
        if (StartsWithIgnoreCase(service->ServiceType, type)) return service;
    return nullptr;
}
