// qorv-host end to end: a script queues a download job on the thread
// manager, which the host's wiring gives a real transport.
#include <gtest/gtest.h>

#include "tests/app/host_support.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace host_support;

namespace {

std::string GameScript(const std::string& url, const std::string& target) {
    return R"(Game = {}
local function log(text) NetClient.Dbg.INFO_MSG(text) end

function Game.OnInitOK()
    local threads = GameObject.Find("Application"):GetComponent("AppFramework.ThreadManager")
    local ev = ThreadEvent.New()
    ev.Key = "UpdateDownload"
    ev.evParams = {")" + url + R"(", ")" + target + R"("}
    threads:AddEvent(ev, function(data)
        if data.evName == "UpdateDownload" then
            log("download: done")
            Application.Quit(0)
        end
    end)
end

function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)";
}

TEST(DownloadHostTest, AScriptsDownloadJobFetchesTheFile) {
    const fs::path dir = ScratchFolder("qorv_download_host");
    const std::string body(50000, 'q');
    WriteFile(dir / "src.bin", body);
    const fs::path target = dir / "got.bin";
    const fs::path pkg =
        PackDemoWith(dir, "", {{"lua/Logic/Game.lua", GameScript("file://" + (dir / "src.bin").string(), target.string())}});
    ASSERT_FALSE(pkg.empty());
    const HostExit r = RunHost(dir, pkg, "--frames 100000");
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, 0) << r.err;
    // A run that reaches its frame limit also exits 0, so this line is what proves the callback
    // ran.
    EXPECT_NE(r.err.find("download: done"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(target), body);
    fs::remove_all(dir);
}

}  // namespace
