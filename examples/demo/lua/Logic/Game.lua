-- The game's life-cycle entry points, called by the host by name.
Game = {}

local cjson = require("cjson")
local helper = AppFramework.LuaHelper
local quitAfterSeconds = 3

-- Through the scripts' log gate: the lines reach the launch's log file.
local function log(text)
    NetClient.Dbg.INFO_MSG(text)
end

-- Loads one asset through the resource manager and hands it to `use`.
local function loadOne(res, path, kind, use)
    res:LoadAsset(path, function(objects)
        local asset = objects[1]
        if asset == nil then
            log("demo: " .. path .. " did not load")
            return
        end
        use(asset)
    end, kind)
end

-- Places a copy of the bundle's sample prefab under the interface root.
local function showHello(res)
    loadOne(res, "Assets/_Resource/Prefabs/Hello.prefab", "prefab", function(prefab)
        local hello = Object.Instantiate(prefab)
        hello.transform:SetParent(GameObject.Find("UIRoot/NormalRoot").transform, false)
        log("demo: placed " .. hello.name)
    end)
end

local function showBuildConfig(res)
    loadOne(res, "Assets/_Resource/Config/BuildConfig.txt", "text", function(config)
        local values = cjson.decode(config.text)
        log("demo: build " .. tostring(values.appVer) .. ", resources " .. tostring(values.resVer))
    end)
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

-- The server client's modules that the host calls at start and at the end.
-- The demo talks to no server: they only say that they ran.
Network = {}
function Network.Start()
end
function Network.OnSocket(event, buffer)
end
function Network.Unload()
    log("demo: Network.Unload")
end

NetClientLua = {}
function NetClientLua.Destroy()
    log("demo: NetClientLua.Destroy")
end
