-- The game's life-cycle entry points, called by the host by name.
Game = {}

function Game.OnInitOK()
    print("demo: Game.OnInitOK")
end

function Game.OnApplicationQuit()
    print("demo: Game.OnApplicationQuit")
end

function Game.OnApplicationFocus()
end
