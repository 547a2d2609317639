/* The browser build's pixman: its SSE2 and SSSE3 code (and configure's test of them) includes
 * <mmintrin.h> but uses no MMX, which WebAssembly lacks and emscripten has no header for. */
#pragma once
#include <xmmintrin.h>
