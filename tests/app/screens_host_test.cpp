// qorv-host end to end: a script pages a PageView, places a world point on
// the canvas, checks the screen, greys an image and broadcasts a language
// switch to a localised label, then reports its verdict.
#include <gtest/gtest.h>

#include "tests/app/host_support.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace host_support;

namespace {

// Three pages as wide as a 300-unit view; a 1920 x 1080 canvas with a main
// camera; an image; a label localised by key.
const char* kSceneObjects = R"(
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "engine.Camera"}]},
    {"name": "Pages",
     "components": [
       {"type": "engine.RectTransform", "fields": {"sizeDelta": [300, 200]}},
       {"type": "engine.UI.ScrollRect", "fields": {"content": {"ref": "Pages/Content", "component": "engine.RectTransform"},
                                                   "vertical": false, "horizontal": true}},
       {"type": "PageView"}],
     "children": [{"name": "Content",
                   "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [900, 200]}}],
                   "children": [
                     {"name": "P0", "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [300, 200]}}]},
                     {"name": "P1", "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [300, 200]}}]},
                     {"name": "P2", "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [300, 200]}}]}]}]},
    {"name": "Canvas",
     "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [1920, 1080]}}, {"type": "engine.UI.Canvas"}],
     "children": [
       {"name": "Icon", "components": [{"type": "engine.RectTransform"}, {"type": "engine.UI.Image"}]},
       {"name": "Label", "components": [{"type": "engine.RectTransform"}, {"type": "engine.UI.Text", "fields": {"text": ""}},
                                        {"type": "LocalizatioLanguage", "fields": {"KeyString": "hello"}}]}]},
)";

const char* kGame = R"(Game = {}
local function log(text) NetClient.Dbg.INFO_MSG(text) end
local lang = "en"
local texts = {en = {hello = "Hello"}, fr = {hello = "Bonjour"}}
function Game.GetLanuageByKey(key) return texts[lang][key] or key end

function Game.OnInitOK()
    local problems = {}
    local function expect(what, ok) if not ok then problems[#problems + 1] = what end end
    local pagesGo = GameObject.Find("Pages")
    local view = pagesGo:GetComponent("PageView")
    local scroll = pagesGo:GetComponent("ScrollRect")
    local changes = {}
    view.OnPageChanged = function(i) changes[#changes + 1] = i end
    expect("smooting default", view.smooting == 4)
    view.sensitivity = 2
    expect("sensitivity", view.sensitivity == 2)
    expect("equality", view == pagesGo:GetComponent("PageView"))
    view:pageTo(2)
    expect("pageTo jumps", math.abs(scroll.horizontalNormalizedPosition - 1) < 1e-4)
    expect("page change heard", #changes == 1 and changes[1] == 2)
    view:pageTo(5)
    expect("pageTo(5) changes nothing", #changes == 1)
    -- A drag that ends where it began goes to the previous page, and eases there.
    local e = PointerEventData.New()
    view:OnBeginDrag(e)
    view:OnEndDrag(e)
    expect("back a page", #changes == 2 and changes[2] == 1)

    local canvasGo = GameObject.Find("Canvas")
    local canvas = canvasGo:GetComponent("Canvas")
    local cam = Camera.main
    expect("the canvas keeps its other members", canvas.scaleFactor == 1 and canvas.isRootCanvas)
    local centre = canvas:WorldToCanvas(canvasGo.transform, cam:ViewportToWorldPoint(Vector3(0.5, 0.5, 10)))
    expect("centre", centre.x == 0 and centre.y == 0)
    local corner = canvas:WorldToCanvas(canvasGo.transform, cam:ViewportToWorldPoint(Vector3(1, 1, 10)))
    expect("corner " .. tostring(corner), corner.x == 960 and corner.y == 540)

    Screen.SetResolution(1440, 1080, false)
    expect("screen", Screen.width == 1440 and Screen.height == 1080)

    local icon = GameObject.Find("Icon"):GetComponent("Image")
    UIImageGray.SetUIGray(icon)
    expect("grey", icon.material ~= nil and icon.material.shader.name == "Custom/UI-Gray")
    UIImageGray.Recovery(icon)
    expect("recovered", icon.material == nil)

    local labelGo = GameObject.Find("Label")
    local label = labelGo:GetComponent("Text")
    local loc = labelGo:GetComponent("LocalizatioLanguage")
    -- Made with the scene, before the scripts ran: it shows its key.
    expect("label at creation " .. label.text, label.text == "hello")
    expect("KeyString", loc.KeyString == "hello")
    expect("layer name", LocalizationManager.kUILayerName == "UI")
    lang = "fr"
    LocalizationManager.SwitchLanguage()
    expect("label after switch " .. label.text, label.text == "Bonjour")
    local heard = 0
    local before = LocalizationManager.OnLocalize
    LocalizationManager.OnLocalize = LocalizationManager.GameVoidDelegate.New(function() heard = heard + 1 end)
    LocalizationManager.SwitchLanguage()
    expect("script delegate", heard == 1)
    LocalizationManager.OnLocalize = before
    LocalizationManager.SwitchLanguage()
    expect("restored delegate", heard == 1)
    LocalizationManager.InitValue(label)
    expect("InitValue", labelGo.transform.sizeDelta.x == 160 and labelGo.transform.sizeDelta.y == 30)
    texts.fr.bye = "Au revoir"
    loc:SetKey("bye")
    expect("SetKey", label.text == "Au revoir")

    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 20 then
            expect("eased to page 1 " .. scroll.horizontalNormalizedPosition,
                   math.abs(scroll.horizontalNormalizedPosition - 0.5) < 1e-4)
            if #problems == 0 then
                log("screens: ok")
                Application.Quit(0)
            else
                log("screens: failed " .. table.concat(problems, ", "))
                Application.Quit(3)
            end
        end
    end)
end

function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)";

// Order matters in the script's language part. The label is read before lang changes, then
// SwitchLanguage has to turn "hello" into "Bonjour". Assigning OnLocalize replaces the delegate
// that was there: the script's own one raises heard to 1, and after the old one is put back
// another switch must leave it at 1. The old delegate is saved first for that reason. The checks
// of OnInitOK and of frame 20 share one problems list, so a single verdict covers both, and the
// returned output is kept for the two lines the script cannot check itself.
TEST(ScreensHostTest, ScriptPagesGreysAndLocalises) {
    const std::string err = RunScriptedDemo("qorv_screens_host", kSceneObjects, {{"lua/Logic/Game.lua", kGame}}, "screens: ok");
    // The text says that the page number does not exist. It belongs to pageTo(5), as the view has
    // only pages 0 to 2; the script sees just that no page change was reported, so the message has
    // to be looked for in the host's output. On failure the whole output is printed.
    EXPECT_NE(err.find("页码不存在"), std::string::npos) << err;
    // The line carries the key, the text found for it and the object's name. "Bonjour" beside the
    // key "hello" shows that the lookup went through the script's GetLanuageByKey after lang
    // became "fr"; with "en" it would read "Hello". The spacing is part of the match.
    EXPECT_NE(err.find("t ========>KeyString hello  tBonjour  name Label"), std::string::npos) << err;
}

}  // namespace
