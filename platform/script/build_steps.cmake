# Extra build steps of qorv_script (included by qorv_library for that target):
# the base scripts are embedded into the library, and Debian's Lua 5.1 C
# modules (lpeg, cjson, socket.core) are linked in; they resolve their lua_*
# symbols against LuaJIT.
set(_qorv_lua_dir ${CMAKE_SOURCE_DIR}/platform/script/lua)
file(GLOB _qorv_luas CONFIGURE_DEPENDS ${_qorv_lua_dir}/*.lua)
set(_qorv_embedded ${CMAKE_BINARY_DIR}/generated/platform/script/base_scripts.cpp)
add_custom_command(
  OUTPUT ${_qorv_embedded}
  COMMAND ${CMAKE_COMMAND} -DDIR=${_qorv_lua_dir} -DOUT=${_qorv_embedded}
          -P ${CMAKE_SOURCE_DIR}/platform/script/embed_lua.cmake
  DEPENDS ${_qorv_luas} ${CMAKE_SOURCE_DIR}/platform/script/embed_lua.cmake
  COMMENT "Embedding the base Lua scripts")
target_sources(qorv_script PRIVATE ${_qorv_embedded})
foreach(_lib LUA_LPEG_LIBRARY LUA_CJSON_LIBRARY LUA_SOCKET_LIBRARY)
  if(NOT ${_lib})
    message(FATAL_ERROR "${_lib} not found: install lua-lpeg-dev, lua-cjson-dev and lua-socket-dev")
  endif()
  target_link_libraries(qorv_script PUBLIC ${${_lib}})
endforeach()
