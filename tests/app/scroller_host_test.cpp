// qorv-host end to end: a script drives the recycling scroller of the first
// scene through the script-backed data source and reports its verdict.
#include <gtest/gtest.h>

#include "tests/app/host_support.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace host_support;

namespace {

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

// Twenty cells of 100 with no spacing or padding fill a view of 300. At position 0 cells 0 to 2
// show; at 450 the view spans 450 to 750, which touches cells 4 to 7. Four views are then in use,
// so count == 4 proves that the first three were reused. The made table finds a view again by
// identity, so a reused view must reach Lua as the same object. Positions set in frame 2 are read
// in frame 4, to leave the scroller time to lay out its cells.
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
            -- The data source and the functions it was made with read back.
            local readBack, size = pcall(function() return scroller.Delegate.GetCellViewSizeFunc(3) end)
            expect("delegate reads back as the script's", readBack and size == 100)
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

// Snapping from 450 lands on cell 4, whose top is at 4 * 100 = 400; without looping data, cell and
// data index agree, hence "4/4". The tween type is set to immediate first because callback and
// position are read in the same frame. Deleting index 19, far from the cells on view, must also
// report back before the next statement. The delegate's size function is called through pcall, so
// a value that does not read back as a function becomes a named problem and not an error that
// stops the frame callback before it can quit.
TEST(ScrollerHostTest, ScriptDrivesAScrollerThroughTheLuaDelegate) {
    RunScriptedDemo("qorv_scroller_host", kSceneObjects, {{"lua/Logic/Game.lua", kGame}}, "scroller: ok");
}

}  // namespace
