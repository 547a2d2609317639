# The browser build's program: corvalis.js, corvalis.wasm and corvalis.data (the asset pack made
# by a native build, CORVALIS_WEB_ASSETS, preloaded into /assets), beside the page index.html, in
# ${CMAKE_BINARY_DIR}/site: a folder any static web server can serve.
set(CORVALIS_WEB_ASSETS "" CACHE PATH "The asset pack made by a native build (build/release/assets)")
if(NOT CORVALIS_WEB_ASSETS OR NOT EXISTS "${CORVALIS_WEB_ASSETS}/BD_Cartoon_Shout_0.ttf")
  message(FATAL_ERROR "The browser build preloads the asset pack of a native build: pass "
                      "-DCORVALIS_WEB_ASSETS=<build>/assets (scripts/build-web.sh does)")
endif()
set(CORVALIS_WEB_CAST_EMULATION OFF CACHE BOOL
    "Emulate function pointer casts (not needed: web/patches/cairo mends the casts cairo 1.16 makes)")

set(_site ${CMAKE_BINARY_DIR}/site)
set_target_properties(corvalis PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_site} SUFFIX .js)
file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${CORVALIS_WEB_ASSETS}/*)
set_property(TARGET corvalis APPEND PROPERTY LINK_DEPENDS ${_assets})
target_link_options(corvalis PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "SHELL:--preload-file ${CORVALIS_WEB_ASSETS}@/assets"
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,UTF8ToString,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=_main
    # SDL 2.26 calls these from its JavaScript; this emcc does not include them by itself.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json"
)
if(CORVALIS_WEB_CAST_EMULATION)
  target_link_options(corvalis PRIVATE -sEMULATE_FUNCTION_POINTER_CASTS=1)
endif()
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${_site}/index.html COPYONLY)
