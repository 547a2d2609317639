# The browser build's libraries: static WebAssembly builds in the prefix that
# scripts/web-deps.sh makes (CORVALIS_WEB_PREFIX), under the target names the native build gets
# from pkg-config, so that the engine and the game link the same way. emcc's pkg-config would
# drop the libraries' private dependencies (pixman, libpng, FreeType, zlib), so they are named here.
set(CORVALIS_WEB_PREFIX "" CACHE PATH "Prefix with the WebAssembly builds of the dependencies (scripts/web-deps.sh)")
if(NOT CORVALIS_WEB_PREFIX OR NOT EXISTS "${CORVALIS_WEB_PREFIX}/lib/libcairo.a")
  message(FATAL_ERROR "The browser build needs the dependencies built by scripts/web-deps.sh: "
                      "pass -DCORVALIS_WEB_PREFIX=<its prefix> (scripts/build-web.sh does)")
endif()
set(_p ${CORVALIS_WEB_PREFIX})

# The engine throws (and catches) C++ exceptions, which emcc leaves out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# WebAssembly's 128-bit SIMD, as pixman's SSE2 paths are built with (scripts/web-deps.sh): the
# compiler may vectorise loops such as the present's pixel conversion.
add_compile_options(-msimd128)

add_library(web_cairo INTERFACE)
target_include_directories(web_cairo SYSTEM INTERFACE ${_p}/include/cairo ${_p}/include/pixman-1
                           ${_p}/include/freetype2 ${_p}/include)
target_link_libraries(web_cairo INTERFACE ${_p}/lib/libcairo.a ${_p}/lib/libpixman-1.a ${_p}/lib/libfreetype.a
                      ${_p}/lib/libpng16.a ${_p}/lib/libz.a)
add_library(PkgConfig::CAIRO ALIAS web_cairo)

add_library(web_sdl2 INTERFACE)
target_include_directories(web_sdl2 SYSTEM INTERFACE ${_p}/include/SDL2 ${_p}/include)
target_link_libraries(web_sdl2 INTERFACE ${_p}/lib/libSDL2_mixer.a ${_p}/lib/libSDL2.a)
add_library(PkgConfig::SDL2 ALIAS web_sdl2)

add_library(web_tinyxml2 INTERFACE)
target_include_directories(web_tinyxml2 SYSTEM INTERFACE ${_p}/include)
target_link_libraries(web_tinyxml2 INTERFACE ${_p}/lib/libtinyxml2.a)
add_library(PkgConfig::TINYXML2 ALIAS web_tinyxml2)

add_library(web_zlib INTERFACE)
target_include_directories(web_zlib SYSTEM INTERFACE ${_p}/include)
target_link_libraries(web_zlib INTERFACE ${_p}/lib/libz.a)
add_library(ZLIB::ZLIB ALIAS web_zlib)

# nlohmann-json is headers only: Debian's copy, alone in a folder of its own (the rest of
# /usr/include is the machine's, not the browser's).
find_path(CORVALIS_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CORVALIS_NLOHMANN_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install the Debian package nlohmann-json3-dev")
endif()
file(COPY ${CORVALIS_NLOHMANN_DIR}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(web_json INTERFACE)
target_include_directories(web_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json ALIAS web_json)

# The page has one thread: the engine draws on it.
add_library(web_threads INTERFACE)
add_library(Threads::Threads ALIAS web_threads)
