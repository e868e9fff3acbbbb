# Third-party libraries from Debian packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(CURL REQUIRED)
# The screen renderer's glyphs (the font file comes from fonts-dejavu-core).
find_package(Freetype REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)

find_library(GIF_LIBRARY NAMES gif REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
add_library(qorv_dep_gif INTERFACE)
target_link_libraries(qorv_dep_gif INTERFACE ${GIF_LIBRARY})
target_include_directories(qorv_dep_gif INTERFACE ${GIF_INCLUDE_DIR})

# Debian's Lua 5.1 C modules, loaded into LuaJIT at run time.
find_library(LUA_LPEG_LIBRARY NAMES lua5.1-lpeg PATH_SUFFIXES x86_64-linux-gnu)
find_library(LUA_CJSON_LIBRARY NAMES lua5.1-cjson PATH_SUFFIXES x86_64-linux-gnu)
find_library(LUA_SOCKET_LIBRARY NAMES lua5.1-socket PATH_SUFFIXES x86_64-linux-gnu)

# Reference libraries for tests and benchmarks only.
find_library(XXHASH_LIBRARY NAMES xxhash)
# Loopback HTTP server of the network and update tests.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
