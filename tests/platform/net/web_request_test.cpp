// Web requests against the loopback server, local files and package entries:
// what a caller sees for each kind of answer and failure, and when requests
// complete within the frame.
#include "platform/net/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/routine.h"
#include "tests/platform/base/temp_dir.h"
#include "tests/platform/net/loopback_server.h"

using testnet::Fault;
using testnet::FaultKind;

namespace {

// Byte i is (i * 7 + 3) mod 256, so the run starts 3, 10, 17 and repeats only after 256 bytes. A
// body read from a wrong offset compares unequal unless the shift is a multiple of 256.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + 3) & 0xff);
    return v;
}

class WebRequestTest : public ::testing::Test {
protected:
    // The members are built before this runs, so the server is already listening when the files
    // appear. That works because it looks a file up anew for each request.
    void SetUp() override {
        net::ResetForTests();
        base::file::WriteAllBytes(dir / "data.bin", Pattern(1000));
        base::file::WriteAllText(dir / "hello.txt", "hello");
    }
    // Runs before the fixture's members are destroyed, so the net state is reset while the player
    // and the server still exist.
    void TearDown() override { net::ResetForTests(); }

    // Frames until `r` is done (real-time bound, so a hang fails instead of blocking).
    void Pump(const std::shared_ptr<net::WebRequest>& r, int maxMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!r->isDone() && std::chrono::steady_clock::now() < until) {
            // The 0.016 is the step handed to the engine, not time that passes here; only the
            // steady clock counts towards maxMs.
            player.Frame(0.016);
            // The pause lets the server's threads work between frames. It is skipped once the
            // request is done, so a finished request costs no extra wait.
            if (!r->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves only Pump. Fetch still returns the unfinished request, and the
        // checks of the calling test go on with it.
        ASSERT_TRUE(r->isDone()) << "request did not end: " << r->url();
    }
    // Headers go in before Send(), since SetRequestHeader throws once the request has been sent.
    // The request returned has ended, unless Pump ran out of time.
    std::shared_ptr<net::WebRequest> Fetch(const std::string& url,
                                           std::vector<std::pair<std::string, std::string>> headers = {}) {
        auto r = net::WebRequest::Get(url);
        for (auto& [n, v] : headers) r->SetRequestHeader(n, v);
        r->Send();
        Pump(r);
        return r;
    }

    engine::Player player;
    base_test::TempDir dir;
    // Must stay below `dir`: it takes its root from dir.path() when constructed, and as the last
    // member it is destroyed first, which joins its listening thread before the folder object
    // goes.
    testnet::LoopbackServer server{dir.path()};
};

}  // namespace

TEST_F(WebRequestTest, HttpAnswersCarryStatusHeadersAndBody) {
    auto whole = Fetch(server.base() + "/data.bin");
    EXPECT_FALSE(whole->isNetworkError());
    EXPECT_EQ(whole->responseCode(), 200);
    EXPECT_EQ(whole->data(), Pattern(1000));
    EXPECT_EQ(whole->GetResponseHeader("content-length"), "1000");

    auto part = Fetch(server.base() + "/data.bin", {{"Range", "bytes=10-19"}});
    EXPECT_EQ(part->responseCode(), 206);
    EXPECT_EQ(part->GetResponseHeader("Content-Range"), "bytes 10-19/1000");
    const std::vector<uint8_t> all = Pattern(1000);
    // Both ends of a Range count: 10-19 is ten bytes, so the end iterator is begin() + 20, one
    // past byte 19.
    const std::vector<uint8_t> expected(all.begin() + 10, all.begin() + 20);
    EXPECT_EQ(part->data(), expected);
    // An ASSERT, because the next line indexes the second entry and would read past the end of a
    // shorter log.
    ASSERT_EQ(server.log().size(), 2u);
    EXPECT_EQ(server.log()[1].range, "bytes=10-19");

    // HTTP errors are answers, not network failures.
    auto missing = Fetch(server.base() + "/nothing");
    EXPECT_FALSE(missing->isNetworkError());
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_EQ(missing->text(), "not found");
}

TEST_F(WebRequestTest, ServerFaultsReachTheCaller) {
    struct Case {
        const char* what;
        FaultKind kind;
        bool networkError;
        long status;
        size_t bodySize;
    };
    // Sizes follow from the server: "server error" has 12 characters, and a short body is 1000 - 1
    // = 999 bytes. The status and size in the dropped row are not compared, as the loop moves on
    // after the error check.
    const Case cases[] = {
        {"500", FaultKind::Status500, false, 500, 12},
        // Content-Length promised 1000 bytes, the connection closed after 500.
        {"dropped connection", FaultKind::Drop, true, 0, 0},
        {"short body", FaultKind::ShortBody, false, 200, 999},
        {"flipped byte", FaultKind::FlipByte, false, 200, 1000},
        {"delay", FaultKind::Delay, false, 200, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault is good for one request on this path, so the Fetch below uses it up and the
        // next case starts without it. Only the Delay case waits, for 50 ms.
        server.AddFault({c.kind, "/data.bin", std::nullopt, 1, c.kind == FaultKind::Delay ? 50 : 0});
        auto r = Fetch(server.base() + "/data.bin");
        EXPECT_EQ(r->isNetworkError(), c.networkError);
        if (c.networkError) {
            EXPECT_FALSE(r->error().empty());
            continue;
        }
        EXPECT_EQ(r->responseCode(), c.status);
        EXPECT_EQ(r->data().size(), c.bodySize);
        if (c.kind == FaultKind::FlipByte) {
            // Pattern(1)[0] is 3 and its inverse as a byte is 252. The cast is needed because ~
            // works on int and would give -4.
            EXPECT_EQ(r->data()[0], static_cast<uint8_t>(~Pattern(1)[0]));
        }
    }
    // A fault hits only the requests it names.
    auto clean = Fetch(server.base() + "/data.bin");
    EXPECT_EQ(clean->data(), Pattern(1000));
}

TEST_F(WebRequestTest, RequestsThatCannotBeMadeAreNetworkErrors) {
    int closedPort;
    {
        testnet::LoopbackServer gone(dir.path());
        // Only the number outlives this block. The destructor stops the server at the closing
        // brace, so the first case below connects to a port it no longer listens on.
        closedPort = gone.port();
    }
    struct Case {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"nobody listening", "http://127.0.0.1:" + std::to_string(closedPort) + "/data.bin"},
        {"scheme libcurl must not handle", "ftp://127.0.0.1/data.bin"},
        {"missing local file", "file://" + (dir / "absent.bin")},
        {"package URL without a reader", "jar:file:///x.apk!/assets/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither Get nor Send may throw for these URLs: the failure has to arrive in the finished
        // request, with an error text and no data.
        auto r = Fetch(c.url);
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_FALSE(r->error().empty());
        EXPECT_TRUE(r->data().empty());
    }
}

TEST_F(WebRequestTest, LocalFilesAndPackageEntriesReadWhole) {
    auto file = Fetch("file://" + (dir / "hello.txt"));
    EXPECT_FALSE(file->isNetworkError());
    // No HTTP takes place for a file, yet success reads as 200, so a caller can check local and
    // remote answers alike.
    EXPECT_EQ(file->responseCode(), 200);
    EXPECT_EQ(file->text(), "hello");

    std::vector<std::pair<std::string, std::string>> reads;
    net::SetPackageReader([&](const std::string& package, const std::string& entry) {
        reads.emplace_back(package, entry);
        if (entry != "assets/bundles/zel.zip") throw base::FileNotFoundException("no entry " + entry);
        return std::vector<uint8_t>{1, 2, 3};
    });
    auto entry = Fetch("jar:file:///data/app/base.apk!/assets/bundles/zel.zip");
    EXPECT_FALSE(entry->isNetworkError());
    EXPECT_EQ(entry->data(), (std::vector<uint8_t>{1, 2, 3}));
    auto absent = Fetch("jar:file:///data/app/base.apk!/assets/none");
    EXPECT_TRUE(absent->isNetworkError());
    // The message of an exception thrown by the reader becomes the request's error text,
    // unchanged.
    EXPECT_EQ(absent->error(), "no entry assets/none");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].first, "/data/app/base.apk");
    EXPECT_EQ(reads[0].second, "assets/bundles/zel.zip");
}

namespace {
class Awaiter : public engine::GameBehaviour {
public:
    // The pointer is taken by value so that the coroutine's own copy keeps the request alive while
    // it is suspended; a reference could dangle by the time it resumes.
    engine::Routine Wait(std::shared_ptr<net::WebRequest> r) {
        co_await *r;
        resumedAtFrame = engine::Time::frameCount();
        text = r->text();
    }
    // -1 means not resumed yet; the waiting loop in the test runs until this is no longer
    // negative.
    int resumedAtFrame = -1;
    std::string text;
};
}  // namespace

TEST_F(WebRequestTest, ARoutineWaitingOnARequestResumesAfterItEnds) {
    auto go = engine::GameObject::Create("waiter");
    auto* w = go->AddComponent<Awaiter>();
    auto r = net::WebRequest::Get("file://" + (dir / "hello.txt"));
    r->Send();
    w->StartRoutine(w->Wait(r));
    // Send() does not finish even a local read on the spot. Completion belongs to a frame, which
    // gives the routine something to wait for.
    EXPECT_FALSE(r->isDone());
    player.Frame(0.016);  // the read completes at step 7 of frame 1
    EXPECT_TRUE(r->isDone());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (w->resumedAtFrame < 0 && std::chrono::steady_clock::now() < until) player.Frame(0.016);
    EXPECT_EQ(w->text, "hello");
    // Only a lower bound: the routine may resume in the frame that ends the request or in a later
    // one.
    EXPECT_GE(w->resumedAtFrame, 1);
}

TEST_F(WebRequestTest, MisuseAndEarlyEndsAreManaged) {
    auto r = net::WebRequest::Get(server.base() + "/data.bin");
    // A line break in a value would start a second header line, and a colon in a name would end
    // the name early. Both are refused with an exception, and the request can still be sent
    // afterwards.
    EXPECT_THROW(r->SetRequestHeader("X-Bad", "a\r\nInjected: 1"), base::ArgumentException);
    EXPECT_THROW(r->SetRequestHeader("X:Bad", "a"), base::ArgumentException);
    r->Send();
    EXPECT_THROW(r->Send(), base::InvalidOperationException);
    EXPECT_THROW(r->SetRequestHeader("X-Late", "1"), base::InvalidOperationException);
    r->Abort();
    // Abort() ends the request at once; no frame runs between the call and this check.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Request aborted");
    player.Frame(0.016);  // nothing left in the multi handle for it

    // Waiting in place, and a request dropped in flight.
    server.AddFault({FaultKind::Delay, "/data.bin", std::nullopt, 1, 30});
    auto waited = net::WebRequest::Get(server.base() + "/data.bin");
    // There is no Send() before this and no frame after it: ForceComplete starts the request
    // itself and returns only when it has ended, here after the server's 30 ms delay.
    waited->ForceComplete();
    EXPECT_TRUE(waited->isDone());
    EXPECT_EQ(waited->data(), Pattern(1000));
    {
        // The test's only pointer to this request goes at the end of the block, after a single
        // frame. The frame that follows must cope with the caller having let go.
        auto dropped = net::WebRequest::Get(server.base() + "/data.bin");
        dropped->Send();
        player.Frame(0.016);
    }
    player.Frame(0.016);
}

TEST(UrlHost, LoopbackAddressesAreKnownByHost) {
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/res", true},
        {"https://127.255.3.4/", true},
        {"http://localhost/res", true},
        {"http://LocalHost:1/", true},
        {"http://[::1]:99/x", true},
        {"http://user@127.0.0.1/x", true},
        // Look-alikes that resolve elsewhere.
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://example.com/127.0.0.1", false},
        {"http://127.0.0.1@example.com/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"http://127.1/", false},
        {"file:///127.0.0.1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(net::IsLoopbackUrl(c.url), c.loopback);
    }
}

TEST_F(WebRequestTest, HttpsVerifiesTheServerCertificate) {
    // A self-signed certificate for "localhost": no trusted authority signed it.
    const std::string cert = dir / "cert.pem", key = dir / "key.pem";
    // "-nodes" leaves the key without a passphrase, so the server can load it unattended. The
    // quotes keep paths with spaces in one piece. The test needs the openssl command on the
    // machine.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 1 -keyout '" + key +
                             "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.set_keep_alive_max_count(1);
    tls.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    const int port = tls.bind_to_any_port("127.0.0.1");
    // From here to join() no ASSERT may leave the test: destroying a thread that is still joinable
    // terminates the process. The one inside Fetch only leaves Pump.
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The host is the name the certificate was made for, so what remains to object to is that no
    // trusted authority signed it.
    auto r = Fetch("https://localhost:" + std::to_string(port) + "/hello");
    tls.stop();
    serving.join();
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_TRUE(r->data().empty());
}
