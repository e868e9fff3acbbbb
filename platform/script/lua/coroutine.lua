-- Script-side waits on the engine's routine scheduler. Each yields the running
-- coroutine (or `co`) and resumes it when the wait is over:
--   coroutine.wait(seconds)          scaled time
--   coroutine.step([frames])         next frame (or after n frames)
--   coroutine.waitforfixedupdate()   after the next fixed step
--   coroutine.waitforendofframe()    at the end of the frame
--   coroutine.stop(co)               cancels the pending wait of co
local internals = ...
local running, yield = coroutine.running, coroutine.yield

local function current(co, what)
  co = co or running()
  if co == nil then error("coroutine." .. what .. " must be called inside a coroutine", 3) end
  return co
end

-- A coroutine resumed by other means (coroutine.resume by hand) drops the
-- wait it was in, so the wait cannot resume it later.
local stop = internals.stop
local function resumed(co, ...)
  if co == running() then stop(co) end
  return ...
end

function coroutine.wait(t, co, ...)
  co = current(co, "wait")
  internals.wait(co, t or 0)
  return resumed(co, yield(...))
end

function coroutine.step(t, co, ...)
  co = current(co, "step")
  internals.step(co, t or 1)
  return resumed(co, yield(...))
end

function coroutine.waitforfixedupdate(co, ...)
  co = current(co, "waitforfixedupdate")
  internals.fixed(co)
  return resumed(co, yield(...))
end

function coroutine.waitforendofframe(co, ...)
  co = current(co, "waitforendofframe")
  internals.endframe(co)
  return resumed(co, yield(...))
end

function coroutine.stop(co)
  if co ~= nil then stop(co) end
end
