// UPnP descriptions, search replies and SOAP actions on loopback, without any multicast.
#include "engine/log_capture.h"
#include "net/scripted_tcp_server.h"
#include "net/upnp.h"
#include "platform/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// With the description already filled in, ReadDescription can parse it without a download;
// ParseDescription is the call that fetches it from Location.
std::shared_ptr<TUPNPDevice> DeviceFrom(const std::string& location, const std::string& description)
{
    auto device = std::make_shared<TUPNPDevice>();
    device->Location = location;
    device->Description = description;
    return device;
}

// Three devices nested in one another, with four services between them. Fields are left out on
// purpose in the inner devices, and one service type is in upper case, so the test can see what is
// overwritten, what is kept and how types are compared.
const char* GATEWAY_DESCRIPTION = R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
 <device>
  <deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>
  <friendlyName>Home Router</friendlyName>
  <manufacturer>Maker</manufacturer>
  <UDN>uuid:root</UDN>
  <iconList><icon><url>/icon.png</url></icon></iconList>
  <serviceList>
   <service>
    <serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1</serviceType>
    <serviceId>urn:upnp-org:serviceId:L3Forwarding1</serviceId>
    <controlURL>/ctl/L3F</controlURL><eventSubURL>/evt/L3F</eventSubURL><SCPDURL>/L3F.xml</SCPDURL>
   </service>
  </serviceList>
  <deviceList>
   <device>
    <deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>
    <serviceList><service>
     <serviceType>URN:SCHEMAS-UPNP-ORG:SERVICE:WANCOMMONINTERFACECONFIG:1</serviceType>
     <controlURL>/ctl/CmnIfCfg</controlURL>
    </service></serviceList>
    <deviceList>
     <device>
      <deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
      <friendlyName>WAN Connection</friendlyName>
      <serviceList><service>
       <serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>
       <serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>
       <controlURL>/ctl/IPConn</controlURL>
      </service>
      <service>
       <serviceType>urn:example:service:Other:1</serviceType>
      </service></serviceList>
     </device>
    </deviceList>
   </device>
  </deviceList>
 </device>
</root>)";

TEST(UpnpDescription, EmbeddedDevicesAddTheirServicesAndTheLastTypeWins)
{
    auto device = DeviceFrom("http://192.0.2.1:5000/rootDesc.xml", GATEWAY_DESCRIPTION);
    ASSERT_EQ(device->ReadDescription(), 1);
    // The three devices are read into one object from the outside in, so the innermost type and
    // friendly name replace the earlier ones. Maker and uuid:root stand in the outer device alone
    // and therefore stay.
    EXPECT_EQ(device->DeviceType, "urn:schemas-upnp-org:device:WANConnectionDevice:1");
    EXPECT_EQ(device->FriendlyName, "WAN Connection");
    EXPECT_EQ(device->Manufacturer, "Maker");
    EXPECT_EQ(device->UDN, "uuid:root");
    // The version is what follows the last colon of the type: "...WANConnectionDevice:1" gives
    // "1".
    EXPECT_EQ(device->DeviceVersion, "1");
    EXPECT_EQ(device->URLBase, "http://192.0.2.1:5000") << "scheme, host and port of the location, no path";
    // One service from the root device, one from the WAN device and two from the connection
    // device, in document order.
    ASSERT_EQ(device->Services.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<TUPNPLayer3Forwarding>(device->Services[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<TUPNPWANCommonInterfaceConfig>(device->Services[1])) << "upper case counts";
    EXPECT_TRUE(std::dynamic_pointer_cast<TUPNPWanIPConnection>(device->Services[2])) << "the :1 suffix counts";
    // A cast to the base class would succeed for the special services too. typeid on a reference
    // gives the object's real class, which shows that an unknown type becomes a plain
    // TUPNPDeviceService.
    const auto& fourth = *device->Services[3];
    EXPECT_EQ(typeid(fourth), typeid(TUPNPDeviceService));
    EXPECT_EQ(device->Services[2]->ControlURL, "/ctl/IPConn");
    // The service points back to its device weakly, so the two do not keep each other alive, and
    // the device must be held elsewhere.
    EXPECT_EQ(device->Services[2]->Device.lock(), device);
    // Here too the start of the type is enough: "WANIPConn" finds "WANIPConnection:1".
    EXPECT_EQ(device->GetServiceByType("urn:schemas-upnp-org:service:WANIPConn"), device->Services[2]);
    EXPECT_EQ(device->Services[2]->ControlAddress(), "http://192.0.2.1:5000/ctl/IPConn");
}

TEST(UpnpDescription, UrlBaseAndControlAddresses)
{
    auto withBase = DeviceFrom("http://192.0.2.1:5000/desc.xml",
                               "<root><URLBase>http://192.0.2.9:80/</URLBase><device><deviceType>t:2</deviceType>"
                               "<serviceList><service><serviceType>x</serviceType><controlURL>/c</controlURL></service>"
                               "<service><serviceType>y</serviceType><controlURL>http://192.0.2.1:6000/abs</controlURL>"
                               "</service></serviceList></device></root>");
    ASSERT_EQ(withBase->ReadDescription(), 1);
    EXPECT_EQ(withBase->URLBase, "http://192.0.2.9:80/");
    EXPECT_EQ(withBase->DeviceVersion, "2");
    // The base ends with a slash and the path begins with one, yet the joined address has a single
    // slash.
    EXPECT_EQ(withBase->Services[0]->ControlAddress(), "http://192.0.2.9:80/c");
    EXPECT_EQ(withBase->Services[1]->ControlAddress(), "http://192.0.2.1:6000/abs") << "an absolute control URL is used as is";
    auto noPort = DeviceFrom("http://192.0.2.1/a/b/desc.xml", "<root><device><deviceType>t</deviceType></device></root>");
    ASSERT_EQ(noPort->ReadDescription(), 1);
    // No port is added when the location has none, and the directories /a/b are dropped with the
    // file name.
    EXPECT_EQ(noPort->URLBase, "http://192.0.2.1");
}

TEST(UpnpDescription, HostileOrBrokenDescriptionsAreRefused)
{
    TTempDir temp;
    TLogCapture log("upnp.log");
    // Each entity repeats the one before it ten times: a is 10 characters, b 100, c 1000, d 10,000
    // and e 100,000. The eight uses of e would make a device type of 800,000 characters, so the
    // text must be refused before it is expanded.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                               "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                               "<root><device><deviceType>&e;&e;&e;&e;&e;&e;&e;&e;</deviceType></device></root>";
    // Expanding x would put the text of a local file into the device type.
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                 "<root><device><deviceType>&x;</deviceType></device></root>";
    // An unclosed root, plain text, an empty text, and two well-formed documents whose outermost
    // element is not root; the last of them holds a proper device and must fail on that name
    // alone.
    const char* broken[] = {"<root><device><deviceType>t</deviceType></device>", "not xml at all", "",
                            "<html><body>Invalid Request</body></html>",
                            "<other><device><deviceType>t</deviceType></device></other>"};
    for (const std::string& text : {laughs, external}) {
        auto device = DeviceFrom("http://192.0.2.1/", text);
        EXPECT_EQ(device->ReadDescription(), 0);
        // A refused description leaves the fields untouched, so no half-read type can be used
        // later.
        EXPECT_EQ(device->DeviceType, "");
    }
    for (const char* text : broken) EXPECT_EQ(DeviceFrom("http://192.0.2.1/", text)->ReadDescription(), 0) << text;
    EXPECT_TRUE(log.Contains("[WARNING]XML refused: it declares a document type."));
    EXPECT_TRUE(log.Contains("[WARNING]XML refused: it is not well formed."));
}

TEST(UpnpDescription, HundredMegabyteDescriptionIsNotTaken)
{
    TScriptedTcpServer server([](TScriptedConnection& c) {
        c.ReadHttpRequest();
        // Announces 104,857,600 bytes, which is 100 times 1,048,576, and the loop below has
        // exactly that much to send: 1600 blocks of 65,536. It stops early when Send fails because
        // the client has hung up.
        c.Send(HttpHead("200 OK", {"Content-Length: 104857600"}));
        std::string block(65536, ' ');
        for (int i = 0; i < 1600 && c.Send(block); ++i) {
        }
    });
    TTempDir temp;
    TLogCapture log("upnp.log");
    // The empty description leaves ParseDescription nothing to read until it has downloaded one
    // from the server.
    auto device = DeviceFrom(server.Url("/rootDesc.xml"), "");
    EXPECT_EQ(device->ParseDescription(), 0);
    EXPECT_TRUE(device->Description.empty());
    // The log names the refused size, so the cause can be seen there.
    EXPECT_TRUE(log.HasLineWith("104857600"));
}

TEST(UpnpSearch, RepliesAndTheirLocations)
{
    EXPECT_EQ(TUPNP::DISCOVER_REQUEST.size(), 100u);
    EXPECT_TRUE(StartsWith(TUPNP::DISCOVER_REQUEST, "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\n"));
    // The request ends with a backslash and the digit 0 as two characters, not with a zero byte;
    // both count toward the 100.
    EXPECT_TRUE(EndsWith(TUPNP::DISCOVER_REQUEST, "MX:3\r\n\r\n\\0"));
    struct SearchReplyCase {
        std::string reply;
        std::string location;  // "-" for none
    };
    // A reply counts when its status line says 200 and it has a location, whatever the case of
    // that header's name and with or without a space after the colon. The text with a zero byte
    // inside needs its length given, as a plain literal would end there; its location stops at
    // that byte.
    const SearchReplyCase cases[] = {
        {"HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: http://192.0.2.1:5000/rootDesc.xml\r\n\r\n",
         "http://192.0.2.1:5000/rootDesc.xml"},
        {"HTTP/1.1 200 OK\r\nlocation:http://192.0.2.1/d.xml\r\n", "http://192.0.2.1/d.xml"},
        {std::string("HTTP/1.1 200 OK\r\nLocation: http://192.0.2.1/x\0\r\nLocation: http://192.0.2.7/", 52),
         "http://192.0.2.1/x"},
        {"HTTP/1.1 404 Not Found\r\nLOCATION: http://192.0.2.1/x\r\n", "-"},
        {"NOTIFY * HTTP/1.1\r\nLOCATION: http://192.0.2.1/x\r\n", "-"},
        {"HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\n", "-"},
        {"", "-"},
    };
    for (const auto& c : cases) {
        const auto location = SearchReplyLocation(c.reply);
        // An absent location is turned into "-", so the table can tell it from an empty one.
        EXPECT_EQ(location.value_or("-"), c.location) << c.reply;
    }
    EXPECT_TRUE(LocationIsSender("http://192.0.2.1:5000/rootDesc.xml", "192.0.2.1"));
    EXPECT_FALSE(LocationIsSender("http://127.0.0.1:5000/rootDesc.xml", "192.0.2.1"));
    // The host begins with the sender's address but goes on, so the whole host has to be compared
    // and not just its start.
    EXPECT_FALSE(LocationIsSender("http://192.0.2.1.evil.example/x", "192.0.2.1"));
    EXPECT_FALSE(LocationIsSender("file:///etc/passwd", "192.0.2.1"));
}

// A gateway on loopback that answers each SOAP request with the given reply body.
class SoapGateway : public testing::Test {
protected:
    std::shared_ptr<TUPNPWanIPConnection> ConnectionTo(TScriptedTcpServer& server)
    {
        // Kept in the fixture because a service holds its device weakly: the control address is
        // built from the device's base, so the device must live as long as the connection is used.
        device_ = DeviceFrom(server.Url("/rootDesc.xml"),
                             "<root><device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
                             "<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1"
                             "</serviceType><controlURL>/ctl/IPConn</controlURL></service></serviceList></device></root>");
        EXPECT_EQ(device_->ReadDescription(), 1);
        // The cast gives null when the service was read as another class; at() throws when there
        // is none.
        return std::dynamic_pointer_cast<TUPNPWanIPConnection>(device_->Services.at(0));
    }
    static std::string Envelope(const std::string& inner)
    {
        return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" +
               inner + "</s:Body></s:Envelope>";
    }
    // Builds a server script around a function from request to reply body. An empty body stands
    // for a refusal and is sent as status 500, and a full one goes out with 200 and its exact
    // length.
    static TScriptedTcpServer::Script Answer(std::function<std::string(const std::string&)> reply)
    {
        return [reply](TScriptedConnection& c) {
            const std::string request = c.ReadHttpRequest();
            const std::string body = reply(request);
            if (body.empty())
                c.Send(HttpHead("500 Internal Server Error", {"Content-Length: 0", "Connection: close"}));
            else
                c.Send(HttpHead("200 OK", {"Content-Length: " + std::to_string(body.size()), "Connection: close"}) + body);
        };
    }
    std::shared_ptr<TUPNPDevice> device_;
};

TEST_F(SoapGateway, AddPortMappingSendsItsArgumentsInOrder)
{
    TScriptedTcpServer server(Answer([](const std::string&) {
        return Envelope("<u:AddPortMappingResponse xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"/>");
    }));
    auto connection = ConnectionTo(server);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->AddPortMapping("", 12345, "UDP", 12345, "127.0.0.1", 1, "Drovask <test> & co", 0), 1);
    // Waits until the server has taken the request, so its text is complete before it is compared.
    const std::string request = server.WaitForRequests(1).at(0);
    EXPECT_TRUE(StartsWith(request, "POST /ctl/IPConn HTTP/1.1\r\n")) << request;
    // The header joins the service type and the action's name with a "#".
    EXPECT_NE(request.find("SOAPACTION: \"urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping\"\r\n"),
              std::string::npos);
    EXPECT_NE(request.find("CONTENT-TYPE: text/xml; charset=\"utf=8\"\r\n"), std::string::npos);
    // The body starts after the blank line; the 4 skips the two line ends found.
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    // Compared as a whole, so the order of the arguments, the indentation and the line ends all
    // count. An empty remote host still gets its element, and the characters <, > and & of the
    // description are escaped.
    EXPECT_EQ(body, "<?xml version=\"1.0\"?>\r\n"
                    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
                    "\t<s:Body>\r\n"
                    "\t\t<m:AddPortMapping xmlns:m=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n"
                    "\t\t\t<NewRemoteHost></NewRemoteHost>\r\n"
                    "\t\t\t<NewExternalPort>12345</NewExternalPort>\r\n"
                    "\t\t\t<NewProtocol>UDP</NewProtocol>\r\n"
                    "\t\t\t<NewInternalPort>12345</NewInternalPort>\r\n"
                    "\t\t\t<NewInternalClient>127.0.0.1</NewInternalClient>\r\n"
                    "\t\t\t<NewEnabled>1</NewEnabled>\r\n"
                    "\t\t\t<NewPortMappingDescription>Drovask &lt;test&gt; &amp; co</NewPortMappingDescription>\r\n"
                    "\t\t\t<NewLeaseDuration>0</NewLeaseDuration>\r\n"
                    "\t\t</m:AddPortMapping>\r\n"
                    "\t</s:Body>\r\n"
                    "</s:Envelope>\r\n");
    EXPECT_EQ(connection->GetInternalIPAddress(), "127.0.0.1") << "the local end of the route to the gateway";
}

TEST_F(SoapGateway, RefusalsAndWrongRepliesGiveNothing)
{
    // Chooses the reply by the action in the SOAPACTION header: a proper answer for the address,
    // an answer to another action for the deletion, and a refusal for the rest.
    TScriptedTcpServer server(Answer([](const std::string& request) -> std::string {
        if (request.find("#GetExternalIPAddress") != std::string::npos)
            return Envelope("<u:GetExternalIPAddressResponse><NewExternalIPAddress>203.0.113.9"
                            "</NewExternalIPAddress></u:GetExternalIPAddressResponse>");
        if (request.find("#DeletePortMapping") != std::string::npos)
            return Envelope("<u:SomethingElseResponse/>");
        return "";
    }));
    auto connection = ConnectionTo(server);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->GetExternalIPAddress(), "203.0.113.9");
    // The status is 200, but the reply's element does not belong to DeletePortMapping, so it
    // counts as a failure.
    EXPECT_EQ(connection->DeletePortMapping("", 1, "UDP"), 0) << "a reply for another action";
    EXPECT_EQ(connection->AddPortMapping("", 1, "UDP", 1, "x", 1, "d", 0), 0) << "a refusal (500)";
    // No reply at all gives an empty value, so callers can pass a failed request straight on.
    EXPECT_EQ(connection->GetSOAPResult(std::nullopt, "NewExternalIPAddress"), "");
}

TEST_F(SoapGateway, ListingReadsEntriesUntilTheGatewayStopsAndCapsOneThatNeverDoes)
{
    // One listed mapping whose outside port is 1000 plus its index, so a test can tell from the
    // port which entry it got.
    auto entry = [](int index) {
        return Envelope("<u:GetGenericPortMappingEntryResponse><NewRemoteHost></NewRemoteHost>"
                        "<NewExternalPort>" + std::to_string(1000 + index) + "</NewExternalPort><NewProtocol>TCP</NewProtocol>"
                        "<NewInternalPort>80</NewInternalPort><NewInternalClient>192.0.2.5</NewInternalClient>"
                        "<NewEnabled>1</NewEnabled><NewPortMappingDescription>web</NewPortMappingDescription>"
                        "<NewLeaseDuration>3600</NewLeaseDuration></u:GetGenericPortMappingEntryResponse>");
    };
    {
        TScriptedTcpServer server(Answer([&](const std::string& request) -> std::string {
            const std::size_t at = request.find("<NewPortMappingIndex>");
            // Reads the number right after the tag, which is 21 characters long. Indexes 0, 1 and
            // 2 get an entry and index 3 is refused, which is how a gateway marks the end of its
            // list.
            const int index = std::atoi(request.c_str() + at + 21);
            return index < 3 ? entry(index) : "";
        }));
        const auto maps = ConnectionTo(server)->ListPortMappings();
        ASSERT_EQ(maps.size(), 3u);
        // The third entry has index 2, hence port 1000 + 2.
        EXPECT_EQ(maps[2]->NewExternalPort, 1002);
        EXPECT_EQ(maps[2]->NewProtocol, "TCP");
        EXPECT_EQ(maps[2]->NewInternalPort, 80);
        EXPECT_EQ(maps[2]->NewInternalClient, "192.0.2.5");
        EXPECT_EQ(maps[2]->NewEnabled, 1);
        EXPECT_EQ(maps[2]->NewPortMappingDescription, "web");
        EXPECT_EQ(maps[2]->NewLeaseDuration, 3600);
    }
    // Answers every index with the same entry and never refuses, so MAX_LISTED_MAPPINGS is what
    // ends the listing.
    TScriptedTcpServer endless(Answer([&](const std::string&) { return entry(0); }));
    EXPECT_EQ(ConnectionTo(endless)->ListPortMappings().size(),
              static_cast<std::size_t>(TUPNPWanIPConnection::MAX_LISTED_MAPPINGS));
}

}  // namespace
