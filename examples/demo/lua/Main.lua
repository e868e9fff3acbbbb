-- Entry script: the runtime runs this file, then calls Main().
function Main()
    print("demo: Main")
end
