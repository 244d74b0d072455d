// HTTP transfers against Python's own server and a scripted one that answers badly.
#include "engine/log_capture.h"
#include "net/downloader.h"
#include "net/http_download.h"
#include "net/http_text.h"
#include "net/http_url.h"
#include "net/python_http_server.h"
#include "net/scripted_tcp_server.h"
#include "net/uploader.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs the blocking download and POST functions and the polled TDownloader and TUploader against
// local servers, and checks both what they return and what they put on the wire. Files written
// under a temporary directory are served by the Python server, while scripted servers play exact
// replies, including broken ones. The polled classes are started once and then updated in a
// bounded loop until they report an end. Failures are expected to show as an empty string or a 0
// from the start call, mostly together with a log line.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Answers every connection with the same bytes, then keeps it open until the client goes.
TScriptedTcpServer::Script ReplyAndHold(std::string reply)
{
    // The reply is captured by value, because the script runs for later connections, after this
    // function has returned.
    return [reply](TScriptedConnection& c) {
        c.ReadHttpRequest();
        c.Send(reply);
        // With the connection held open, a client that waited for the close would hang: it has to
        // stop at the announced length or the last chunk.
        while (c.ReadSome(20)) {
        }
    };
}

TEST(HttpUrl, AcceptsTheGameFormsAndNothingElse)
{
    struct HttpUrlCase {
        std::string url;
        std::string scheme, host;
        int port;
        std::string path;
    };
    // The port is looked for only before the first slash, so "/a:99/b" stays a path on port 80 and
    // "@evil.org" cannot change the host. Digits are read up to the first other character, so
    // "8080x" gives 8080. The scheme is put in lower case, the host keeps its case, and a space in
    // the path becomes %20.
    const HttpUrlCase accepted[] = {
        {"http://example.org:8080/a/b", "http", "example.org", 8080, "/a/b"},
        {"example.org/a", "http", "example.org", 80, "/a"},
        {"example.org", "http", "example.org", 80, "/"},
        {"http::example.org/x", "http", "example.org", 80, "/x"},
        {"HTTPS://Example.org/secure", "https", "Example.org", 443, "/secure"},
        {"example.org/a:99/b", "http", "example.org", 80, "/a:99/b"},
        {"127.0.0.1:81/x:80@evil.org/y", "http", "127.0.0.1", 81, "/x:80@evil.org/y"},
        {"host:8080x/p", "http", "host", 8080, "/p"},
        {"host/with space", "http", "host", 80, "/with%20space"},
    };
    for (const auto& c : accepted) {
        const auto url = ParseHttpUrl(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(url->Scheme, c.scheme) << c.url;
        EXPECT_EQ(url->Host, c.host) << c.url;
        EXPECT_EQ(url->Port, c.port) << c.url;
        EXPECT_EQ(url->Path, c.path) << c.url;
    }
    // Refused are other schemes, an empty host, a port that is empty, 0 or above 65535, and a user
    // part, a space or a percent sign in the host.
    for (const char* refused : {"ftp://example.org/a", "file:///etc/passwd", "", "http://", "host:/a", "host:0/a",
                                "host:70000/", "user@host/a", "ho st/a", "http://a%2fb/"})
        EXPECT_FALSE(ParseHttpUrl(refused)) << refused;
}

TEST(HttpText, EncodesCodesAndXorsByKey)
{
    // Each character becomes its decimal code, joined by an encoded comma: a, b, c are 97, 98, 99.
    EXPECT_EQ(EncodeCDCString("abc"), "97%2C98%2C99");
    EXPECT_EQ(EncodeCDCString(""), "");
    const std::string secret = XOrString("hello", "k");
    EXPECT_EQ(secret.size(), 5u);
    EXPECT_EQ(XOrString(secret, "k"), "hello");
    // The key repeats over the text: a^a and b^b give 0, then c^a is 0x63^0x61 = 2 and d^b is
    // 0x64^0x62 = 6. The length 4 is given because the literal starts with zero bytes.
    EXPECT_EQ(XOrString("abcd", "ab"), std::string("\0\0\2\6", 4));
    EXPECT_EQ(XOrString("text", ""), "text") << "an empty key must not divide by zero";
}

class HttpTransfer : public testing::Test {
protected:
    // A failed ASSERT leaves a test at once, and the progress test's clock refers to a local
    // variable, so the clock is also reset here.
    void TearDown() override { SetClockSource(nullptr); }
    TTempDir temp_;
};

TEST_F(HttpTransfer, PythonServerServesFilesRedirectsAndRefuses404)
{
    WriteFile(temp_.Path() / "www" / "a" / "b.txt", "deep file");
    WriteFile(temp_.Path() / "www" / "sub" / "index.html", "index page");
    TPythonHttpServer server((temp_.Path() / "www").string());
    ASSERT_TRUE(server.Running());
    const std::string port = std::to_string(server.Port());

    EXPECT_EQ(DownloadFile(server.Url("/a/b.txt"), 0), "deep file");
    EXPECT_EQ(DownloadFile("127.0.0.1:" + port + "/a/b.txt", 0), "deep file");
    EXPECT_EQ(DownloadFile("http::127.0.0.1:" + port + "/a/b.txt", 0), "deep file");
    EXPECT_EQ(DownloadFile(server.Url("/sub"), 0), "index page") << "the 301 to /sub/ is followed";

    TLogCapture log("http.log");
    EXPECT_EQ(DownloadFile(server.Url("/missing.txt"), 0), "");
    EXPECT_TRUE(log.HasLineWith("404")) << "a 404 page is never taken for the file";

    TDownloader downloader;
    EXPECT_EQ(downloader.StartDownload(server.Url("/missing.txt")), 0);
}

TEST_F(HttpTransfer, RequestLineCarriesThePathAndTheHost)
{
    TScriptedTcpServer server(ReplyAndHold(HttpHead("200 OK", {"Content-Length: 2"}) + "ok"));
    const std::string port = std::to_string(server.Port());
    EXPECT_EQ(DownloadFile("127.0.0.1:" + port + "/a/b", 0), "ok");
    EXPECT_EQ(DownloadFile("127.0.0.1:" + port, 0), "ok");
    EXPECT_EQ(DownloadFile("127.0.0.1:" + port + "/forget", 1), "") << "sent, nothing read";
    // The third call returns without waiting for a reply, so its request may still be on the way;
    // the server is given time to record it.
    const auto requests = server.WaitForRequests(3);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_TRUE(StartsWith(requests[2], "GET /forget HTTP/1.1\r\n")) << requests[2];
    EXPECT_TRUE(StartsWith(requests[0], "GET /a/b HTTP/1.1\r\n")) << requests[0];
    // The Host line must carry the port, as it is not the default one.
    EXPECT_NE(requests[0].find("Host: 127.0.0.1:" + port + "\r\n"), std::string::npos) << requests[0];
    EXPECT_TRUE(StartsWith(requests[1], "GET / HTTP/1.1\r\n")) << requests[1];
}

TEST_F(HttpTransfer, FiveAnnouncedSevenSent)
{
    // Two bytes too many arrive. DownloadFile returns all seven, while TDownloader fills only the
    // five bytes it was told of and still counts as complete.
    TScriptedTcpServer server(ReplyAndHold(HttpHead("200 OK", {"Content-Length: 5"}) + "1234567"));
    EXPECT_EQ(DownloadFile(server.Url("/seven"), 0), "1234567") << "the arrival that reaches the length is kept whole";

    TDownloader downloader;
    ASSERT_EQ(downloader.StartDownload(server.Url("/seven")), 1);
    EXPECT_EQ(downloader.DataLength, 5);
    // The loop is bounded, so a download that never completes fails the test instead of hanging
    // it.
    for (int i = 0; i < 2000 && downloader.Completed == 0; ++i) {
        ASSERT_EQ(downloader.Update(), 0);
        Delay(1);
    }
    EXPECT_EQ(downloader.Completed, 1);
    EXPECT_EQ(downloader.DataToString(), "12345");
    EXPECT_FLOAT_EQ(downloader.Progress, 1.0f);
}

TEST_F(HttpTransfer, ReplyWithoutLengthIsReadToItsEndButNotDownloaded)
{
    // The script returns after sending, which closes the connection; without a length, that close
    // is what marks the end of the body.
    TScriptedTcpServer server([](TScriptedConnection& c) {
        c.ReadHttpRequest();
        c.Send(HttpHead("200 OK", {"Connection: close"}) + "no length here");
    });
    EXPECT_EQ(DownloadFile(server.Url("/"), 0), "no length here");
    TLogCapture log("http.log");
    TDownloader downloader;
    // TDownloader needs the length at the start, for its data bank and its progress, so it refuses
    // the same reply that DownloadFile reads to the end.
    EXPECT_EQ(downloader.StartDownload(server.Url("/")), 0);
    EXPECT_TRUE(log.HasLineWith("announced no length"));
}

TEST_F(HttpTransfer, ChunkedRepliesAreDecoded)
{
    // Chunks of 5 and 7 bytes join to the 12 of "hello, world". The connection stays open, so the
    // zero chunk has to end the body.
    TScriptedTcpServer server(ReplyAndHold(HttpHead("200 OK", {"Transfer-Encoding: chunked"}) +
                                           "5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n"));
    EXPECT_EQ(DownloadFile(server.Url("/"), 0), "hello, world");
}

TEST_F(HttpTransfer, RedirectLoopEndsWithALogLine)
{
    // Each request is answered with a redirect to the same path, so only the client's own limit
    // can end the loop.
    TScriptedTcpServer server([](TScriptedConnection& c) {
        c.ReadHttpRequest();
        c.Send(HttpHead("302 Found", {"Location: /again", "Content-Length: 0"}));
    });
    TLogCapture log("http.log");
    EXPECT_EQ(DownloadFile(server.Url("/again"), 0), "");
    EXPECT_TRUE(log.HasLineWith("failed"));
    // Seven allows the first request and up to six followed redirects.
    EXPECT_LE(server.Requests().size(), 7u) << "redirects are bounded";
}

TEST_F(HttpTransfer, PostSendsHeadersAndBodyAndChecksTheStatus)
{
    TScriptedTcpServer ok(ReplyAndHold(HttpHead("200 OK", {"Content-Length: 6"}) + "<done>"));
    EXPECT_EQ(DownloadFilePOST(ok.Url("/ctl"), {"SOAPACTION: \"x#y\""}, "<body/>", "200 OK"), "<done>");
    const std::string request = ok.WaitForRequests(1).at(0);
    EXPECT_TRUE(StartsWith(request, "POST /ctl HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("SOAPACTION: \"x#y\"\r\n"), std::string::npos);
    // "<body/>" is 7 bytes long.
    EXPECT_NE(request.find("Content-Length: 7\r\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(request, "\r\n\r\n<body/>"));

    TScriptedTcpServer other(ReplyAndHold(HttpHead("202 Accepted", {"Content-Length: 2"}) + "ok"));
    TLogCapture log("http.log");
    // The last argument names the status the caller insists on: the same 202 reply is refused for
    // "200 OK" and taken when the argument is empty. An empty argument still does not let a 500
    // through, as checked below.
    EXPECT_EQ(DownloadFilePOST(other.Url("/"), {}, "x", "200 OK"), "");
    EXPECT_EQ(DownloadFilePOST(other.Url("/"), {}, "x", ""), "ok");
    TScriptedTcpServer refused(ReplyAndHold(HttpHead("500 Internal Server Error", {"Content-Length: 4"}) + "oops"));
    EXPECT_EQ(DownloadFilePOST(refused.Url("/"), {}, "x", ""), "") << "an error page never passes as the answer";
    EXPECT_TRUE(log.HasLineWith("202 Accepted"));
}

TEST_F(HttpTransfer, HostileRepliesFailWithALogLine)
{
    struct HostileReply {
        const char* name;
        TScriptedTcpServer::Script script;
        const char* logWords;
    };
    // Small limits make each case end soon: 65536 bytes in all, 600 ms without an arrival, 1500 ms
    // for the whole transfer.
    THttpLimits tight;
    tight.MaxBytes = 65536;
    tight.StallMs = 600;
    tight.TotalMs = 1500;
    // Each reply is meant to run into a different check, and its log words tell which one fired;
    // an empty result alone would not show that. The stalled reply sends the same 400 bytes as the
    // stopped one but stays open, so the stall limit has to end it and not the close.
    const HostileReply replies[] = {
        {"ten gibibytes announced", ReplyAndHold(HttpHead("200 OK", {"Content-Length: 10737418240"})), "allowed"},
        {"negative length", ReplyAndHold(HttpHead("200 OK", {"Content-Length: -5"}) + "abc"), "-5"},
        {"endless body",
         [](TScriptedConnection& c) {
             c.ReadHttpRequest();
             c.Send(HttpHead("200 OK"));
             // No length is announced, so the size limit has to stop this: 16 sends of 4096 bytes
             // make 65536, and the next goes past it. Send fails once the client has gone, which
             // ends the loop.
             while (c.Send(std::string(4096, 'x'))) {
             }
         },
         "grew past"},
        {"stop mid-body",
         [](TScriptedConnection& c) {
             c.ReadHttpRequest();
             // The script ends here and the connection closes with 600 bytes still owed.
             c.Send(HttpHead("200 OK", {"Content-Length: 1000"}) + std::string(400, 'x'));
         },
         "400 of 1000"},
        {"stall mid-body", ReplyAndHold(HttpHead("200 OK", {"Content-Length: 1000"}) + std::string(400, 'x')),
         "nothing arrived"},
        {"endless trickle",
         [](TScriptedConnection& c) {
             c.ReadHttpRequest();
             c.Send(HttpHead("200 OK"));
             // One byte about every 20 ms keeps clear of the 600 ms stall limit, and some 75 bytes
             // in 1500 ms stay far below the size limit, so only the total time can end it.
             while (c.Send("x") && c.Pause(20)) {
             }
         },
         "took longer"},
    };
    for (const auto& reply : replies) {
        TScriptedTcpServer server(reply.script);
        TLogCapture log("http.log");
        EXPECT_EQ(DownloadFile(server.Url("/"), 0, tight), "") << reply.name;
        EXPECT_TRUE(log.HasLineWith(reply.logWords)) << reply.name;
    }
}

TEST_F(HttpTransfer, DownloaderRefusesAnOversizedLengthAndKeepsWhatCameBeforeALoss)
{
    {
        // Ten gibibytes is more than a signed 32-bit length can hold, so the value must be refused
        // before it is stored in DataLength.
        TScriptedTcpServer server(ReplyAndHold(HttpHead("200 OK", {"Content-Length: 10737418240"})));
        TLogCapture log("http.log");
        TDownloader downloader;
        EXPECT_EQ(downloader.StartDownload(server.Url("/")), 0);
        EXPECT_EQ(downloader.DataLength, 0) << "no bank of that size is made";
        EXPECT_TRUE(log.HasLineWith("10737418240"));
    }
    TScriptedTcpServer server([](TScriptedConnection& c) {
        c.ReadHttpRequest();
        c.Send(HttpHead("200 OK", {"Content-Length: 1000"}) + std::string(400, 'x'));
    });
    TDownloader downloader;
    ASSERT_EQ(downloader.StartDownload(server.Url("/")), 1);
    int lost = 0;
    // Update returns 0 while bytes that already arrived are still being taken over and reports the
    // loss only after them, so the loop runs until it returns something else.
    for (int i = 0; i < 5000 && lost == 0; ++i) {
        lost = downloader.Update();
        Delay(1);
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(downloader.DataOffset, 400) << "the bytes that came before the loss are drained first";
    EXPECT_EQ(downloader.Completed, 0);
}

TEST_F(HttpTransfer, DownloaderReportsProgressAndSpeedOverFourMebibytes)
{
    std::string file(4 * 1024 * 1024, '\0');
    // i * 7 alone repeats every 256 bytes, which would make all 4096-byte blocks alike. Adding i /
    // 4096 shifts each block by one, so a block lost, doubled or swapped with its neighbour shows
    // in the final comparison.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 + i / 4096);
    WriteFile(temp_.Path() / "www" / "big.bin", file);
    TPythonHttpServer server((temp_.Path() / "www").string());
    ASSERT_TRUE(server.Running());

    int64_t now = 1000;
    SetClockSource([&now] { return now; });
    TDownloader downloader;
    ASSERT_EQ(downloader.StartDownload(server.Url("/big.bin")), 1);
    EXPECT_EQ(downloader.DataLength, static_cast<int32_t>(file.size()));
    float lastProgress = 0;
    int32_t lastOffset = 0, speedSeen = 0;
    for (int i = 0; i < 200000 && downloader.Completed == 0; ++i) {
        ASSERT_EQ(downloader.Update(), 0);
        // One Update takes at most UPDATE_CHUNK bytes, which keeps a frame short however much is
        // waiting.
        ASSERT_LE(downloader.DataOffset - lastOffset, static_cast<int32_t>(TDownloader::UPDATE_CHUNK));
        ASSERT_GE(downloader.Progress, lastProgress);
        // The clock runs only while bytes come in, in long frames: a loaded machine's empty
        // frames never read as a stall, and the once-a-second speed is taken again before the
        // fourth and last mebibyte.
        if (downloader.DataOffset != lastOffset) now += 400;
        lastProgress = downloader.Progress;
        lastOffset = downloader.DataOffset;
        // The highest value is kept, because Speed is measured only once a second and may be 0 in
        // the frames before.
        speedSeen = std::max(speedSeen, downloader.Speed);
        Delay(0);
    }
    // The clock source refers to the local now, so it is removed before the test returns.
    SetClockSource(nullptr);
    EXPECT_EQ(downloader.Completed, 1);
    EXPECT_FLOAT_EQ(downloader.Progress, 1.0f);
    EXPECT_GT(speedSeen, 0);
    EXPECT_LE(speedSeen, downloader.DataLength);
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two strings of four
    // mebibytes.
    EXPECT_TRUE(downloader.DataToString() == BytesToText(file));
}

TEST_F(HttpTransfer, UploaderSendsTheFileAsOneFormField)
{
    std::string file(150000, 'u');
    WriteFile(temp_.Path() / "crash.txt", file);
    TScriptedTcpServer server([](TScriptedConnection& c) {
        c.ReadHttpRequest();
        c.Send(HttpHead("200 OK", {"Content-Length: 8"}) + "received");
    });
    TUploader uploader;
    ASSERT_EQ(uploader.StartUpload(server.Url("/upload"), (temp_.Path() / "crash.txt").string()), 1);
    int done = 0;
    // Update is called until it returns something other than 0; 1 means that the file is sent and
    // the reply has been read.
    for (int i = 0; i < 10000 && done == 0; ++i) {
        done = uploader.Update();
        Delay(1);
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(uploader.Data, "received");
    EXPECT_EQ(uploader.DataLength, 8);
    const std::string request = server.WaitForRequests(1).at(0);
    EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary=AaB03x\r\n"), std::string::npos);
    // The whole body is spelled out because boundary lines, part headers and the closing blank
    // line all count towards Content-Length, not just the file's 150000 bytes. The filename is the
    // last part of the path, without its directories.
    const std::string body = "--AaB03x\r\nContent-Disposition: form-data; name=\"files\"; filename=\"crash.txt\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n" +
                             file + "\r\n--AaB03x--\r\n\r\n";
    EXPECT_TRUE(EndsWith(request, "\r\n\r\n" + body));
    EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
}

}  // namespace
