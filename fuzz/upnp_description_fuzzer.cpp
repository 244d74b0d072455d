// What a gateway says about itself: its search reply (the location it names, checked against
// the sender) and its device description as discovery reads it, with the services listed
// there and the control addresses the mapping actions would use.
#include "fuzz_support.h"
#include "net/upnp.h"
#include "net/upnp_device.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const auto location = SearchReplyLocation(bytes)) LocationIsSender(*location, "192.168.1.1");

    auto device = std::make_shared<TUPNPDevice>();
    device->Location = "http://192.168.1.1:5000/rootDesc.xml";
    device->Description = BytesToText(bytes);
    if (device->ReadDescription() == 1) {
        for (const auto& service : device->Services) service->ControlAddress();
        device->GetServiceByType("urn:schemas-upnp-org:service:WANIPConnection:1");
    }
    return 0;
}
