// qorv-host end to end: a script drives the recycling scroller of the first
// scene through the script-backed data source and reports its verdict.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A list view of 200 x 300 with a scrollbar named by reference, and the cell
// template the script hands to the scroller.
const char* kSceneObjects = R"(
    {"name": "List",
     "components": [
       {"type": "engine.RectTransform", "fields": {"sizeDelta": [200, 300]}},
       {"type": "engine.UI.ScrollRect", "fields": {"verticalScrollbar": {"ref": "List/Bar", "component": "engine.UI.Scrollbar"}}},
       {"type": "FrameWorkUI.Quillrow", "fields": {"spacing": 0, "padding": [0, 0, 0, 0]}}],
     "children": [{"name": "Bar", "components": [{"type": "engine.RectTransform"}, {"type": "engine.UI.Scrollbar"}]}]},
    {"name": "CellTemplate",
     "components": [{"type": "engine.RectTransform"},
                    {"type": "FrameWorkUI.QuillrowCellView", "fields": {"cellIdentifier": "row"}}]},
)";

const char* kGame = R"(Game = {}
local function log(text) NetClient.Dbg.INFO_MSG(text) end

function Game.OnInitOK()
    local scroller = GameObject.Find("List"):GetComponent("FrameWorkUI.Quillrow")
    local template = GameObject.Find("CellTemplate"):GetComponent("FrameWorkUI.QuillrowCellView")
    local problems = {}
    local function expect(what, ok) if not ok then problems[#problems + 1] = what end end
    local made = {}
    local count = 0
    scroller.Delegate = FrameWorkUI.QuillrowLuaDelegate.New(
        function() return 20 end,
        function(dataIndex) return 100 end,
        function(s, dataIndex, cellIndex)
            local cell = s:GetCellView(template)
            if not made[cell] then made[cell] = true; count = count + 1 end
            cell.name = "Row " .. dataIndex
            return cell
        end)
    local snapped, deleted
    scroller.scrollerSnapped = function(s, cellIndex, dataIndex) snapped = cellIndex .. "/" .. dataIndex end
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 2 then
            expect("cells", scroller.NumberOfCells == 20)
            expect("first range", scroller.StartCellViewIndex == 0 and scroller.EndCellViewIndex == 2)
            expect("scroll rect", scroller.ScrollRect.content.gameObject.name == "Container")
            scroller.ScrollPosition = 450
        elseif frames == 4 then
            expect("range at 450", scroller.StartCellViewIndex == 4 and scroller.EndCellViewIndex == 7)
            expect("cell 5", scroller:GetActiveCellView(5).name == "Row 5")
            expect("no extra cells", count == 4)
            scroller.snapTweenType = FrameWorkUI.Quillrow.TweenType.immediate
            scroller:Snap()
            expect("snapped", snapped == "4/4")
            expect("snap position", scroller.ScrollPosition == 400)
            local onDeleted = function(dataIndex) deleted = dataIndex end
            scroller.cellViewDeleted = onDeleted
            expect("callback reads back", scroller.cellViewDeleted == onDeleted)
            scroller:AddDeletingDataIndex(19)
            expect("deleted at once", deleted == 19)
            expect("view size", GameObject.Find("List").transform.sizeDelta.y == 300)
            expect("padding", scroller.padding.top == 0 and scroller.spacing == 0)
            if #problems == 0 then
                log("scroller: ok")
                Application.Quit(0)
            else
                log("scroller: failed " .. table.concat(problems, ", "))
                Application.Quit(3)
            end
        end
    end)
end

function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)";

TEST(ScrollerHostTest, ScriptDrivesAScrollerThroughTheLuaDelegate) {
    const fs::path dir = fs::path(::testing::TempDir()) / "qorv_scroller_host";
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    const fs::path project = dir / "project";
    fs::copy(fs::path(QORV_SOURCE_DIR) / "examples/demo", project, fs::copy_options::recursive);
    const fs::path scene = project / "data/scenes/Launch.scene.json";
    std::string text = ReadFile(scene);
    const size_t at = text.find("\"objects\": [");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + std::string("\"objects\": [").size(), kSceneObjects);
    WriteFile(scene, text);
    WriteFile(project / "lua/Logic/Game.lua", kGame);

    const fs::path pkg = dir / "package";
    const std::string pack = Quote(QORV_PACK_PATH) + " " + Quote(project.string()) + " " + Quote(pkg.string()) +
                             " > " + Quote((dir / "pack.log").string()) + " 2>&1";
    ASSERT_EQ(std::system(pack.c_str()), 0) << ReadFile(dir / "pack.log");
    const std::string run = Quote(QORV_HOST_PATH) + " --app " + Quote(pkg.string()) + " --persistent " +
                            Quote((dir / "persistent").string()) + " --fast --frames 100000 --log-console > " +
                            Quote((dir / "out").string()) + " 2> " + Quote((dir / "err").string());
    const int status = std::system(run.c_str());
    const std::string err = ReadFile(dir / "err");
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_NE(err.find("scroller: ok"), std::string::npos) << err;
    fs::remove_all(dir);
}

}  // namespace
