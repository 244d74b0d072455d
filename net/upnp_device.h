#pragma once
// A UPnP root device as its description names it, its services, and the SOAP actions of the
// Internet gateway's WANIPConnection service that map ports toward this machine.
#include "net/http_transfer.h"
#include "net/xml_document.h"
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TUPNPDevice;

class TUPNPDeviceService : public TObject {
public:
    std::weak_ptr<TUPNPDevice> Device;  // the device that lists the service
    std::string ServiceType;
    std::string ServiceID;
    std::string ControlURL;
    std::string EventSubURL;
    std::string SCPDURL;
    std::string Version;

    // The action's response element, or nothing when the gateway did not answer it.
    virtual std::optional<TXmlElement> InvokeSOAPAction(const std::string& action,
                                                       const std::vector<std::pair<std::string, std::string>>& arguments);
    // The text of the first child element named name (letter case ignored), or "".
    virtual std::string GetSOAPResult(const std::optional<TXmlElement>& element, const std::string& name);

    // Where the SOAP requests go: an absolute control URL as it is, else the device's URL base
    // followed by it.
    std::string ControlAddress() const;
};

class TUPNPWANCommonInterfaceConfig : public TUPNPDeviceService {};
class TUPNPLayer3Forwarding : public TUPNPDeviceService {};

// One mapping entry as the gateway lists it.
class TUPNPPortMap : public TObject {
public:
    std::string NewRemoteHost;
    int32_t NewExternalPort = 0;
    std::string NewProtocol;
    int32_t NewInternalPort = 0;
    std::string NewInternalClient;
    int32_t NewEnabled = 0;
    std::string NewPortMappingDescription;
    int32_t NewLeaseDuration = 0;
};

class TUPNPWanIPConnection : public TUPNPDeviceService {
public:
    // Most entries ListPortMappings asks for: a gateway that never stops answering ends there.
    static constexpr int MAX_LISTED_MAPPINGS = 256;

    virtual std::string GetExternalIPAddress();
    // This machine's address on the way to the gateway, dotted; "" when there is no route.
    virtual std::string GetInternalIPAddress();
    virtual int AddPortMapping(const std::string& remoteHost, int externalPort, const std::string& protocol,
                               int internalPort, const std::string& internalClient, int enabled,
                               const std::string& description, int leaseDuration);
    virtual int DeletePortMapping(const std::string& remoteHost, int externalPort, const std::string& protocol);
    virtual std::vector<std::shared_ptr<TUPNPPortMap>> ListPortMappings();
};

class TUPNPDevice : public TObject {
public:
    std::string Location;
    std::string Description;
    std::string DeviceVersion;
    std::string URLBase;
    std::string DeviceType;
    std::string FriendlyName;
    std::string Manufacturer;
    std::string ManufacturerURL;
    std::string ModelDescription;
    std::string ModelName;
    std::string ModelNumber;
    std::string ModelURL;
    std::string SerialNumber;
    std::string UDN;
    std::string UPC;
    std::string PresentationURL;
    std::vector<std::shared_ptr<TUPNPDeviceService>> Services;

    // Downloads the description from Location and reads it; 1 when it names a device type.
    virtual int ParseDescription();
    // Reads a description already at hand (Description); 1 when it names a device type.
    int ReadDescription();
    virtual void ParseDeviceListNode(const TXmlElement& element);
    virtual void ParseServiceListNode(const TXmlElement& element);
    virtual std::shared_ptr<TUPNPDeviceService> GetServiceByType(const std::string& type);
};

// Caps for talking to a gateway: its descriptions and replies are small and quick, so a peer
// that sends more than maxBytes, or dawdles, is not one.
THttpLimits GatewayLimits(int64_t maxBytes);

// The service object for an advertised type: the class is chosen by the type without its
// version suffix, letter case ignored.
std::shared_ptr<TUPNPDeviceService> CreateServiceForType(const std::string& serviceType);
