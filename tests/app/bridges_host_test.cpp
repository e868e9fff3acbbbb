// qorv-host end to end: a game script asks for rewarded videos and buys
// products; the package's data/sdk files script the simulated ad SDK and
// billing plug-in, and the host log carries the answers.
#include <gtest/gtest.h>

#include "tests/app/host_support.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace host_support;

namespace {

// The store component and its loading indicator, placed in the first scene.
const char* kSceneObjects = R"(
    {"name": "Store", "components": [{"type": "OpenIAPMananger"}]},
    {"name": "Loading"},
)";

// The SDKs answer with their real delays: in --fast mode the game clock runs
// far ahead of the wall clock, and the answers must still come at the frame
// after each request.
const char* kAds = R"({"loadDelayMs": 100, "loads": ["ok"],
  "shows": [["shown", "verify:true", "complete", "close"], ["shown", "close"]]})";
const char* kBilling = R"({"supported": true, "skus": ["a", "b"], "purchases": ["success", "fail:6:canceled"],
  "receipt": "RECEIPT-must-not-be-logged", "delayMs": 50})";

const char* kGame = R"(Game = {}
local function log(text) NetClient.Dbg.INFO_MSG(text) end

function Game.OnInitOK()
    local ads = AdsManager.Instance
    local store = OpenIAPMananger.instance
    local loading = GameObject.Find("Loading")
    loading:SetActive(false)
    local problems = {}
    local function expect(what, ok) if not ok then problems[#problems + 1] = what end end
    local paid, extra = 0, 0
    local words = {}
    ads.rewardAction = function() extra = extra + 1 end
    store:SetloadingNode(loading)
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 5 then
            -- The first video loaded at start-up; its script confirms, then closes.
            ads:ShowRewardedVideo("shop", function() paid = paid + 1 end)
            store:BuyItem("b", function(word) words[#words + 1] = "b:" .. word end)
            expect("indicator shown", loading.activeSelf)
        elseif frames == 10 then
            expect("paid once", paid == 1 and extra == 1)
            expect("indicator hidden", not loading.activeSelf)
            store:BuyItem("a", function(word) words[#words + 1] = "a:" .. word end)
        elseif frames == 15 then
            store:BuyItem("zzz", function(word) words[#words + 1] = "zzz:" .. word end)
        elseif frames == 60 then
            -- The next video loaded a second after the first one's end; this
            -- one closes without a confirmation.
            ads:ShowRewardedVideo("shop", function() paid = paid + 1 end)
        elseif frames == 65 then
            expect("a close without confirmation pays nothing", paid == 1 and extra == 1)
            expect("words " .. table.concat(words, ","), table.concat(words, ",") == "b:Success,a:fail1,zzz:fail2")
            if #problems == 0 then
                log("bridges: ok")
                Application.Quit(0)
            else
                log("bridges: failed " .. table.concat(problems, "; "))
                Application.Quit(3)
            end
        end
    end)
end

function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)";

TEST(BridgesHostTest, AScriptWatchesAVideoAndBuysThroughThePackagesSdkFiles) {
    const std::string err =
        RunScriptedDemo("qorv_bridges_host", kSceneObjects,
                        {{"data/sdk/ads.json", kAds}, {"data/sdk/billing.json", kBilling}, {"lua/Logic/Game.lua", kGame}},
                        "bridges: ok", 2000);
    for (const char* line : {"OpenIAPMananger OnEnable", "OpenIAPMananger Start", "Billing supported",
                             "Query inventory succeeded: ", "购买成功，orderId：GPA.0000-1", "购买失败，请重新购买",
                             "购买失败，无此商品"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(err.find(line), std::string::npos) << err;
    }
    EXPECT_EQ(err.find("RECEIPT-must-not-be-logged"), std::string::npos) << err;
}

}  // namespace
