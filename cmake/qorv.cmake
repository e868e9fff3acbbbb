# One static library per source folder. Sources are globbed so that adding a
# file needs no edit here; each library links every library declared before it.
set(QORV_LIBRARIES "" CACHE INTERNAL "")

set(QORV_THIRD_PARTY
  Threads::Threads OpenSSL::Crypto ICU::uc ICU::i18n nlohmann_json::nlohmann_json
  PNG::PNG JPEG::JPEG CURL::libcurl PkgConfig::LUAJIT PkgConfig::LIBZIP
  PkgConfig::SNDFILE PkgConfig::FFTW3F qorv_dep_gif Freetype::Freetype ${CMAKE_DL_LIBS})

function(qorv_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/lua/")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${QORV_LIBRARIES} ${QORV_THIRD_PARTY})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${QORV_LIBRARIES} ${QORV_THIRD_PARTY})
  endif()
  # A folder may add build steps of its own (platform/script embeds its base
  # scripts and links the Lua C modules).
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/build_steps.cmake)
    include(${CMAKE_SOURCE_DIR}/${dir}/build_steps.cmake)
  endif()
  set(QORV_LIBRARIES ${QORV_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()
