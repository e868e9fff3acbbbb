-- Entry script: the runtime runs this file, then calls Main().
function Main()
    NetClient.Dbg.INFO_MSG("demo: Main")
end
