// SOAP replies of an Internet gateway as the port mapping reads them: the payloads are the
// bodies of the gateway's answers (status 200, with their length), one for each action the
// server's start-up and the mapping list invoke, served over 127.0.0.1 within the pumping
// wait that every such request steps through.
#include "engine/core/engine_services.h"
#include "fuzz_http_peer.h"
#include "fuzz_session.h"
#include "fuzz_support.h"
#include "net/upnp_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    std::vector<std::string> replies;
    for (const auto body : SplitPayloads(data, size)) replies.push_back(HttpReplyWithBody(std::string(body)));
    TFuzzHttpPeer gateway(std::move(replies));
    EngineServices().Network.PumpSockets = [&] { gateway.Serve(); };

    auto device = std::make_shared<TUPNPDevice>();
    device->URLBase = gateway.Url("/");
    auto service = std::make_shared<TUPNPWanIPConnection>();
    service->Device = device;
    service->ServiceType = "urn:schemas-upnp-org:service:WANIPConnection:1";
    service->ControlURL = "/ctl/IPConn";
    service->GetExternalIPAddress();
    service->AddPortMapping("", 27015, "UDP", 27015, "127.0.0.1", 1, "Drovask", 0);
    service->ListPortMappings();

    EngineServices().Network.PumpSockets = nullptr;
    return 0;
}
