# The browser build's program, corvalis.js and corvalis.wasm, in ${CMAKE_BINARY_DIR}/program; the
# target `site` makes of it, the asset pack and the web app's icons made by a native build
# (CORVALIS_WEB_ASSETS, CORVALIS_WEB_ICONS) the folder ${CMAKE_BINARY_DIR}/site that any static
# web server can serve (web/site.mjs: content-hashed names, the data packs, the manifest, the
# service worker, the compressed copies).
set(CORVALIS_WEB_ASSETS "" CACHE PATH "The asset pack made by a native build (build/release/assets)")
if(NOT CORVALIS_WEB_ASSETS OR NOT EXISTS "${CORVALIS_WEB_ASSETS}/BD_Cartoon_Shout_0.ttf")
  message(FATAL_ERROR "The browser build preloads the asset pack of a native build: pass "
                      "-DCORVALIS_WEB_ASSETS=<build>/assets (scripts/build-web.sh does)")
endif()
set(CORVALIS_WEB_ICONS "" CACHE PATH "The web app's icons made by a native build (build/release/web-icons)")
if(NOT CORVALIS_WEB_ICONS)
  get_filename_component(CORVALIS_WEB_ICONS "${CORVALIS_WEB_ASSETS}/../web-icons" ABSOLUTE)
endif()
set(CORVALIS_WEB_CAST_EMULATION OFF CACHE BOOL
    "Emulate function pointer casts (not needed: web/patches/cairo mends the casts cairo 1.16 makes)")

set(_program ${CMAKE_BINARY_DIR}/program)
set_target_properties(corvalis PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_program} SUFFIX .js)
target_link_options(corvalis PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    # The module's memory never shrinks: grown by 5 % over what is asked (not 20 %), its peak
    # stays near what the game needs at its busiest.
    -sMEMORY_GROWTH_GEOMETRIC_STEP=0.05
    -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,UTF8ToString,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=_main
    # SDL 2.26 calls these from its JavaScript; this emcc does not include them by itself.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json"
)
if(CORVALIS_WEB_CAST_EMULATION)
  target_link_options(corvalis PRIVATE -sEMULATE_FUNCTION_POINTER_CASTS=1)
endif()

find_program(CORVALIS_NODE node REQUIRED)
file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${CORVALIS_WEB_ASSETS}/*)
file(GLOB _icons CONFIGURE_DEPENDS ${CORVALIS_WEB_ICONS}/*)
set(_site_stamp ${CMAKE_BINARY_DIR}/site.stamp)
add_custom_command(
  OUTPUT ${_site_stamp}
  COMMAND ${CORVALIS_NODE} ${CMAKE_SOURCE_DIR}/web/site.mjs --program ${_program} --assets ${CORVALIS_WEB_ASSETS}
          --icons ${CORVALIS_WEB_ICONS} --first-pack ${CMAKE_SOURCE_DIR}/web/first-pack.txt
          --web ${CMAKE_SOURCE_DIR}/web --out ${CMAKE_BINARY_DIR}/site
  COMMAND ${CMAKE_COMMAND} -E touch ${_site_stamp}
  DEPENDS corvalis ${_program}/corvalis.js ${_assets} ${_icons} ${CMAKE_SOURCE_DIR}/web/site.mjs
          ${CMAKE_SOURCE_DIR}/web/first-pack.txt ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js
  COMMENT "The site: hashed names, data packs, manifest, service worker, brotli and gzip copies"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${_site_stamp})

# The check that the scaled copies made by hand are this build's cairo's to the byte, run under
# node (scripts/test-web.sh): not part of the site.
add_executable(bilinear-check EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/web/test/bilinear-check.cpp)
target_include_directories(bilinear-check PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bilinear-check PRIVATE engine)
set_target_properties(bilinear-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/check SUFFIX .js)
target_link_options(bilinear-check PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                    # one file: this emcc would fetch a wasm beside it, which node cannot by path
                    -sSINGLE_FILE=1)
