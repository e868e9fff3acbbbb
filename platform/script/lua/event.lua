-- Multicast events and the three beats the looper raises every frame.
-- ev:Add(func[, self]) / ev:Remove(func[, self]); ev(...) calls every handler.
-- Handlers added during a raise run from the next raise on; handlers removed
-- during a raise are not called.
local setmetatable, ipairs = setmetatable, ipairs

local Event = {}
Event.__index = Event

function event(name)
  return setmetatable({name = name, list = {}}, Event)
end

function Event:Add(func, obj)
  assert(func, "event handler is nil")
  local list = {}
  for i, h in ipairs(self.list) do list[i] = h end
  list[#list + 1] = {func = func, obj = obj}
  self.list = list
end

function Event:Remove(func, obj)
  local list = {}
  for _, h in ipairs(self.list) do
    if h.func == func and h.obj == obj and not h.removed then
      h.removed = true
    else
      list[#list + 1] = h
    end
  end
  self.list = list
end

function Event:Count() return #self.list end
function Event:Clear()
  for _, h in ipairs(self.list) do h.removed = true end
  self.list = {}
end

Event.__call = function(self, ...)
  local list = self.list
  for i = 1, #list do
    local h = list[i]
    if not h.removed then
      if h.obj ~= nil then h.func(h.obj, ...) else h.func(...) end
    end
  end
end

UpdateBeat = event("Update")
LateUpdateBeat = event("LateUpdate")
FixedUpdateBeat = event("FixedUpdate")
