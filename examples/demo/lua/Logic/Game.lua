-- The game's life-cycle entry points, called by the host by name.
Game = {}

local cjson = require("cjson")
local helper = AppFramework.LuaHelper
local quitAfterSeconds = 3

-- Through the scripts' log gate: the lines reach the launch's log file.
function log(text)
    NetClient.Dbg.INFO_MSG(text)
end

-- Places a copy of the bundle's sample prefab under the interface root.
local function showHello(res)
    res:LoadAsset("Assets/_Resource/Prefabs/Hello.prefab", function(objects)
        local prefab = objects[1]
        if prefab == nil then
            log("demo: Hello.prefab did not load")
            return
        end
        local hello = Object.Instantiate(prefab)
        hello.transform:SetParent(GameObject.Find("UIRoot/NormalRoot").transform, false)
        log("demo: placed " .. hello.name)
    end, "prefab")
end

local function showBuildConfig(res)
    res:LoadAsset("Assets/_Resource/Config/BuildConfig.txt", function(objects)
        local config = objects[1]
        if config == nil then
            log("demo: BuildConfig.txt did not load")
            return
        end
        local values = cjson.decode(config.text)
        log("demo: build " .. tostring(values.appVer) .. ", resources " .. tostring(values.resVer))
    end, "text")
end

function Game.OnInitOK()
    log("demo: Game.OnInitOK, version state " .. tostring(AppFramework.Util.appVersionState))
    helper.GetGameManager():SetProgressDesc("欢迎！")
    local res = helper.GetResManager()
    showHello(res)
    showBuildConfig(res)
    coroutine.resume(coroutine.create(function()
        coroutine.wait(quitAfterSeconds)
        log("demo: quitting after " .. quitAfterSeconds .. " seconds")
        Application.Quit()
    end))
end

function Game.OnApplicationQuit()
    log("demo: Game.OnApplicationQuit")
end

function Game.OnApplicationFocus()
end
