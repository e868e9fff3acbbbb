// qorv-host end to end: a script of the first scene raycasts a primitive
// through the main camera and drives the scene behaviours, and a way path
// list comes in from the scene's template.
#include <gtest/gtest.h>

#include "tests/app/host_support.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace host_support;

namespace {

// Hands the demo host a scene fragment and a Game script that tests the host from within. The
// script builds its objects in OnInitOK, acts and checks on chosen frames, collects failed checks
// in a list and quits with 0 or 3; the C++ side looks for the success text. The fragment ends in a
// comma, so it is a run of list elements and not JSON complete in itself.
const char* kSceneObjects = R"(
    {"name": "Guides",
     "components": [{"type": "ConnectedLinePointsObjects", "fields": {"m_Paths": [
       {"m_WayPath": [{"Begin": [0, 0, 0], "End": [1, 0, 0]}, {"Begin": [1, 0, 0], "End": [1, 0, 2]}], "Show": true}]}}]},
)";

// The cube's front face is at z = -0.5 and the camera at z = -10, hence the hit distance of 9.5.
// That ray must be cast before SetCameraPosition moves the camera to -12. The spin check accepts a
// whole multiple of 5 degrees, so it does not depend on how many turns came before frame 4: 20 / 5
// rounds to itself. Pause and Reset are judged two frames later, when a behaviour still running
// would have changed the angle or scale.
const char* kGame = R"(Game = {}
local function log(text) NetClient.Dbg.INFO_MSG(text) end

function Game.OnInitOK()
    local problems = {}
    local function expect(what, ok) if not ok then problems[#problems + 1] = what end end
    local camGo = GameObject.New("Camera")
    camGo.tag = "MainCamera"
    camGo:AddComponent("engine.Camera")
    camGo.transform.position = Vector3(0, 0, -10)
    local cube = GameObject.CreatePrimitive(PrimitiveType.Cube)
    local spin = cube:AddComponent("RotateSelf")
    local pulse = cube:AddComponent("SelectAnimal")
    local pan = camGo:AddComponent("PanCamera")
    local frames, spunTo = 0, nil
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 1 then
            local ray = Camera.main:ScreenPointToRay(Camera.main:WorldToScreenPoint(Vector3(0, 0, 0)))
            local ok, hit = Physics.Raycast(ray, 100, Physics.DefaultRaycastLayers)
            expect("raycast hits the cube", ok and hit.collider.gameObject == cube)
            expect("hit distance", ok and math.abs(hit.distance - 9.5) < 1e-3)
            expect("pan off by default", pan.canMove == false)
            pan.canMove = true
            pan:FixedUpdate()
            expect("pan ray forward", pan.ray.direction.z > 0.5)
            pan:SetCameraPosition(Vector3(0, 0, -12))
            expect("pan moves the camera", Camera.main.transform.position.z == -12)
            pulse.scale = Vector3(2, 2, 2)
            pulse:StartBigAction()
        elseif frames == 4 then
            spunTo = cube.transform.eulerAngles.y
            expect("spins 5 degrees a frame", spunTo > 4.99 and math.abs(spunTo / 5 - math.floor(spunTo / 5 + 0.5)) < 1e-3)
            expect("pulses", cube.transform.localScale.x > 1)
            pulse:Reset()
            expect("reset", cube.transform.localScale.x == 1)
            spin.pause = true
        elseif frames == 6 then
            expect("paused", cube.transform.eulerAngles.y == spunTo)
            expect("stays reset", cube.transform.localScale.x == 1)
            expect("guides loaded", GameObject.Find("Guides"):GetComponent("ConnectedLinePointsObjects") ~= nil)
            if #problems == 0 then
                log("scene: ok")
                Application.Quit(0)
            else
                log("scene: failed " .. table.concat(problems, ", "))
                Application.Quit(3)
            end
        end
    end)
end

function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)";

TEST(SceneHostTest, ScriptRaycastsAndDrivesTheSceneBehaviours) {
    // A failed run logs "scene: failed" and the names of its checks, which cannot match the text
    // expected here.
    RunScriptedDemo("qorv_scene_host", kSceneObjects, {{"lua/Logic/Game.lua", kGame}}, "scene: ok");
}

}  // namespace
