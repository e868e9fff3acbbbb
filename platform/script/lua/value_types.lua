-- Value types crossing to C++ by value: plain tables {x=, y=, ...} whose
-- metatable is the type's table.
local sqrt, acos, sin, cos, min, max, abs = math.sqrt, math.acos, math.sin, math.cos, math.min, math.max, math.abs
local setmetatable, rawget, type, format = setmetatable, rawget, type, string.format
local rad2deg, deg2rad = 57.29577951308232, 0.017453292519943295

local function clamp01(t) if t < 0 then return 0 elseif t > 1 then return 1 end return t end
local function fmt(v) return format("%.2f", v) end

-- A type table: methods on the table, constant vectors through `get`.
local function valuetype(name, new, get)
  local T = {}
  T.__index = function(t, k)
    local m = rawget(T, k)
    if m ~= nil then return m end
    local g = get and get[k]
    if g then return g(t) end
    return nil
  end
  T.__name = name
  setmetatable(T, {
    __call = function(_, ...) return new(...) end,
    __index = function(_, k) local g = get and get[k]; if g then return g() end end,
  })
  T.New = new
  return T
end

-- Vector2
local Vector2
local function v2(x, y) return setmetatable({x = x or 0, y = y or 0}, Vector2) end
Vector2 = valuetype("Vector2", v2, {
  zero = function() return v2(0, 0) end, one = function() return v2(1, 1) end,
  up = function() return v2(0, 1) end, right = function() return v2(1, 0) end,
  magnitude = function(v) return sqrt(v.x * v.x + v.y * v.y) end,
  sqrMagnitude = function(v) return v.x * v.x + v.y * v.y end,
  normalized = function(v) local m = sqrt(v.x * v.x + v.y * v.y); if m > 1e-5 then return v2(v.x / m, v.y / m) end return v2(0, 0) end,
})
function Vector2:Clone() return v2(self.x, self.y) end
function Vector2:Set(x, y) self.x, self.y = x or 0, y or 0 end
function Vector2:Get() return self.x, self.y end
function Vector2.Dot(a, b) return a.x * b.x + a.y * b.y end
function Vector2.Distance(a, b) local dx, dy = a.x - b.x, a.y - b.y; return sqrt(dx * dx + dy * dy) end
function Vector2.Lerp(a, b, t) t = clamp01(t); return v2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
function Vector2.Scale(a, b) return v2(a.x * b.x, a.y * b.y) end
function Vector2:Magnitude() return sqrt(self.x * self.x + self.y * self.y) end
function Vector2:Normalize() local m = self:Magnitude(); if m > 1e-5 then self.x, self.y = self.x / m, self.y / m else self.x, self.y = 0, 0 end return self end
Vector2.__add = function(a, b) return v2(a.x + b.x, a.y + b.y) end
Vector2.__sub = function(a, b) return v2(a.x - b.x, a.y - b.y) end
Vector2.__mul = function(a, b) if type(a) == "number" then return v2(b.x * a, b.y * a) end if type(b) == "number" then return v2(a.x * b, a.y * b) end return v2(a.x * b.x, a.y * b.y) end
Vector2.__div = function(a, d) return v2(a.x / d, a.y / d) end
Vector2.__unm = function(a) return v2(-a.x, -a.y) end
Vector2.__eq = function(a, b) local dx, dy = a.x - b.x, a.y - b.y; return dx * dx + dy * dy < 1e-10 end
Vector2.__tostring = function(v) return "(" .. fmt(v.x) .. ", " .. fmt(v.y) .. ")" end

-- Vector3
local Vector3
local function v3(x, y, z) return setmetatable({x = x or 0, y = y or 0, z = z or 0}, Vector3) end
Vector3 = valuetype("Vector3", v3, {
  zero = function() return v3(0, 0, 0) end, one = function() return v3(1, 1, 1) end,
  up = function() return v3(0, 1, 0) end, down = function() return v3(0, -1, 0) end,
  right = function() return v3(1, 0, 0) end, left = function() return v3(-1, 0, 0) end,
  forward = function() return v3(0, 0, 1) end, back = function() return v3(0, 0, -1) end,
  magnitude = function(v) return sqrt(v.x * v.x + v.y * v.y + v.z * v.z) end,
  sqrMagnitude = function(v) return v.x * v.x + v.y * v.y + v.z * v.z end,
  normalized = function(v) return v:Clone():Normalize() end,
})
function Vector3:Clone() return v3(self.x, self.y, self.z) end
function Vector3:Set(x, y, z) self.x, self.y, self.z = x or 0, y or 0, z or 0 end
function Vector3:Get() return self.x, self.y, self.z end
function Vector3:Magnitude() return sqrt(self.x * self.x + self.y * self.y + self.z * self.z) end
function Vector3:SqrMagnitude() return self.x * self.x + self.y * self.y + self.z * self.z end
function Vector3:Normalize()
  local m = self:Magnitude()
  if m > 1e-5 then self.x, self.y, self.z = self.x / m, self.y / m, self.z / m else self.x, self.y, self.z = 0, 0, 0 end
  return self
end
function Vector3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function Vector3.Cross(a, b) return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x) end
function Vector3.Distance(a, b) local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z; return sqrt(dx * dx + dy * dy + dz * dz) end
function Vector3.Lerp(a, b, t) t = clamp01(t); return v3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t) end
function Vector3.Scale(a, b) return v3(a.x * b.x, a.y * b.y, a.z * b.z) end
function Vector3.Angle(a, b)
  local d = a:Magnitude() * b:Magnitude()
  if d < 1e-15 then return 0 end
  return acos(max(-1, min(1, Vector3.Dot(a, b) / d))) * rad2deg
end
Vector3.__add = function(a, b) return v3(a.x + b.x, a.y + b.y, a.z + b.z) end
Vector3.__sub = function(a, b) return v3(a.x - b.x, a.y - b.y, a.z - b.z) end
Vector3.__mul = function(a, b) if type(a) == "number" then return v3(b.x * a, b.y * a, b.z * a) end if type(b) == "number" then return v3(a.x * b, a.y * b, a.z * b) end return v3(a.x * b.x, a.y * b.y, a.z * b.z) end
Vector3.__div = function(a, d) return v3(a.x / d, a.y / d, a.z / d) end
Vector3.__unm = function(a) return v3(-a.x, -a.y, -a.z) end
Vector3.__eq = function(a, b) local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z; return dx * dx + dy * dy + dz * dz < 1e-10 end
Vector3.__tostring = function(v) return "(" .. fmt(v.x) .. ", " .. fmt(v.y) .. ", " .. fmt(v.z) .. ")" end

-- Vector4
local Vector4
local function v4(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, Vector4) end
Vector4 = valuetype("Vector4", v4, { zero = function() return v4(0, 0, 0, 0) end, one = function() return v4(1, 1, 1, 1) end })
function Vector4:Clone() return v4(self.x, self.y, self.z, self.w) end
Vector4.__add = function(a, b) return v4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
Vector4.__sub = function(a, b) return v4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
Vector4.__mul = function(a, s) return v4(a.x * s, a.y * s, a.z * s, a.w * s) end
Vector4.__eq = function(a, b) local dx, dy, dz, dw = a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w; return dx * dx + dy * dy + dz * dz + dw * dw < 1e-10 end
Vector4.__tostring = function(v) return "(" .. fmt(v.x) .. ", " .. fmt(v.y) .. ", " .. fmt(v.z) .. ", " .. fmt(v.w) .. ")" end

-- Quaternion (rotation order Z, X, Y, degrees)
local Quaternion
local function q(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 1}, Quaternion) end
Quaternion = valuetype("Quaternion", q, {
  identity = function() return q(0, 0, 0, 1) end,
  eulerAngles = function(self) return self:ToEulerAngles() end,
})
function Quaternion:Clone() return q(self.x, self.y, self.z, self.w) end
function Quaternion.Euler(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  x, y, z = x * deg2rad * 0.5, y * deg2rad * 0.5, z * deg2rad * 0.5
  local sx, cx, sy, cy, sz, cz = sin(x), cos(x), sin(y), cos(y), sin(z), cos(z)
  return q(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz)
end
function Quaternion.AngleAxis(angle, axis)
  local n = axis:Clone():Normalize()
  local h = angle * deg2rad * 0.5
  local s = sin(h)
  return q(n.x * s, n.y * s, n.z * s, cos(h))
end
function Quaternion.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
function Quaternion.Angle(a, b) local d = min(abs(Quaternion.Dot(a, b)), 1); return acos(d) * 2 * rad2deg end
function Quaternion.Inverse(a) return q(-a.x, -a.y, -a.z, a.w) end
function Quaternion:ToEulerAngles()
  local x, y, z, w = self.x, self.y, self.z, self.w
  local sx = 2 * (w * x - y * z)
  local ex
  if abs(sx) >= 0.99999 then ex = (sx > 0 and 90 or -90) else ex = math.asin(sx) * rad2deg end
  local ey = math.atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * rad2deg
  local ez = math.atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * rad2deg
  local function wrap(a) a = a % 360; if a < 0 then a = a + 360 end return a end
  return Vector3.New(wrap(ex), wrap(ey), wrap(ez))
end
Quaternion.__mul = function(a, b)
  if getmetatable(b) == Vector3 then
    local x, y, z, w = a.x, a.y, a.z, a.w
    local ix = w * b.x + y * b.z - z * b.y
    local iy = w * b.y + z * b.x - x * b.z
    local iz = w * b.z + x * b.y - y * b.x
    local iw = -x * b.x - y * b.y - z * b.z
    return Vector3.New(ix * w + iw * -x + iy * -z - iz * -y, iy * w + iw * -y + iz * -x - ix * -z, iz * w + iw * -z + ix * -y - iy * -x)
  end
  return q(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
Quaternion.__eq = function(a, b) return Quaternion.Dot(a, b) > 0.999999 end
Quaternion.__tostring = function(v) return "(" .. fmt(v.x) .. ", " .. fmt(v.y) .. ", " .. fmt(v.z) .. ", " .. fmt(v.w) .. ")" end

-- Color
local Color
local function c(r, g, b, a) return setmetatable({r = r or 0, g = g or 0, b = b or 0, a = a or 1}, Color) end
Color = valuetype("Color", c, {
  white = function() return c(1, 1, 1, 1) end, black = function() return c(0, 0, 0, 1) end,
  clear = function() return c(0, 0, 0, 0) end, red = function() return c(1, 0, 0, 1) end,
  green = function() return c(0, 1, 0, 1) end, blue = function() return c(0, 0, 1, 1) end,
  yellow = function() return c(1, 0.92156863, 0.015686275, 1) end, gray = function() return c(0.5, 0.5, 0.5, 1) end,
})
function Color:Clone() return c(self.r, self.g, self.b, self.a) end
function Color.Lerp(a, b, t) t = clamp01(t); return c(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t) end
Color.__add = function(a, b) return c(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a) end
Color.__mul = function(a, b) if type(b) == "number" then return c(a.r * b, a.g * b, a.b * b, a.a * b) end return c(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a) end
Color.__eq = function(a, b) return a.r == b.r and a.g == b.g and a.b == b.b and a.a == b.a end
Color.__tostring = function(v) return format("RGBA(%.3f, %.3f, %.3f, %.3f)", v.r, v.g, v.b, v.a) end

-- Rect
local Rect
local function rect(x, y, w, h) return setmetatable({x = x or 0, y = y or 0, width = w or 0, height = h or 0}, Rect) end
Rect = valuetype("Rect", rect, {
  xMin = function(r) return r.x end, yMin = function(r) return r.y end,
  xMax = function(r) return r.x + r.width end, yMax = function(r) return r.y + r.height end,
  center = function(r) return Vector2.New(r.x + r.width / 2, r.y + r.height / 2) end,
})
function Rect:Contains(p) return p.x >= self.x and p.x < self.x + self.width and p.y >= self.y and p.y < self.y + self.height end
Rect.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height end
Rect.__tostring = function(r) return "(x:" .. fmt(r.x) .. ", y:" .. fmt(r.y) .. ", width:" .. fmt(r.width) .. ", height:" .. fmt(r.height) .. ")" end

_G.Vector2, _G.Vector3, _G.Vector4, _G.Quaternion, _G.Color, _G.Rect = Vector2, Vector3, Vector4, Quaternion, Color, Rect
