-- IsNil(x): true for nil and for an engine object that has been destroyed.
local isnull = (...).isnull
function IsNil(x)
  return x == nil or isnull(x)
end
