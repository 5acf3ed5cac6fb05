# The web build: WebAssembly through emscripten, no threads, the libraries built from Debian's sources by scripts/web
# into TARVIK_WEB_DEPS. The game sees TARVIK_WEB=1; sources named *_web.cpp are compiled only here, and those listed
# in TARVIK_DESKTOP_ONLY_SOURCES only on the desktop.

set(TARVIK_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where scripts/web installed the libraries built for the web")
if(NOT EXISTS "${TARVIK_WEB_DEPS}/lib/libSDL2.a")
    message(FATAL_ERROR "No web libraries in ${TARVIK_WEB_DEPS}: run scripts/web, which builds them once")
endif()

add_compile_definitions(TARVIK_WEB=1)
# Exceptions are off by default in emscripten; the game reports failures with them. WebAssembly's own exception
# handling (wasm) runs the rules a third faster than emscripten's (js), which routes every call that may throw through
# JavaScript. Its compilers (clang 14 to 19) lose what is thrown in a try that holds a co_await inside a loop, once
# the coroutine has been resumed: the game has no such try (scripts/check-coroutine-waits, the coroutine_waits test).
set(TARVIK_WEB_EXCEPTIONS "wasm" CACHE STRING
    "How the web build throws: js (emscripten's own, through JavaScript) or wasm (WebAssembly's exception handling)")
if(TARVIK_WEB_EXCEPTIONS STREQUAL "wasm")
    add_compile_options(-fwasm-exceptions)
    add_link_options(-fwasm-exceptions)
else()
    add_compile_options(-fexceptions)
    add_link_options(-fexceptions)
endif()
# Parts of emscripten's JavaScript glue run through node while linking; Debian keeps node's modules apart.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")

# The standard library of this emscripten predates parts of C++20 that the game uses: headers of the same names
# fill them in, found before the library's own.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/core/web_std")

# Header-only libraries come from the system's include folder, but that folder itself must not be searched (its C
# library is not emscripten's): a folder of links shows only them.
set(TARVIK_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${TARVIK_WEB_HEADERS}")
foreach(folder glm fast_float)
    if(NOT EXISTS "${TARVIK_WEB_HEADERS}/${folder}")
        file(CREATE_LINK "/usr/include/${folder}" "${TARVIK_WEB_HEADERS}/${folder}" SYMBOLIC)
    endif()
endforeach()
include_directories(SYSTEM "${TARVIK_WEB_HEADERS}")

# tarvik_web_library(TARGET FILE [INCLUDES...]): a library of the web prefix under the name the desktop's
# package lookup gives it.
function(tarvik_web_library target file)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set(includes "${TARVIK_WEB_DEPS}/include")
    foreach(sub IN LISTS ARGN)
        list(APPEND includes "${TARVIK_WEB_DEPS}/include/${sub}")
    endforeach()
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${TARVIK_WEB_DEPS}/lib/${file}"
                                               INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

tarvik_web_library(fmt::fmt libfmt.a)
tarvik_web_library(OpenSSL::Crypto libcrypto.a)
tarvik_web_library(PkgConfig::UTF8PROC libutf8proc.a)
set_property(TARGET PkgConfig::UTF8PROC PROPERTY INTERFACE_COMPILE_DEFINITIONS UTF8PROC_STATIC)
tarvik_web_library(PkgConfig::FREETYPE libfreetype.a freetype2)
tarvik_web_library(PkgConfig::SDL2 libSDL2.a SDL2)
# The frame loop is the browser's: SDL's own main is not wanted.
set_property(TARGET PkgConfig::SDL2 PROPERTY INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED)
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_property(TARGET glm::glm PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${TARVIK_WEB_HEADERS}")
add_library(FastFloat::fast_float INTERFACE IMPORTED GLOBAL)
set_property(TARGET FastFloat::fast_float PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${TARVIK_WEB_HEADERS}")
# WebGL 2, which is OpenGL ES 3.0, through the browser.
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
set_property(TARGET PkgConfig::GLES PROPERTY INTERFACE_LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# No threads on the web: the pthread library is not linked, and std::thread is never started.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The tests' framework, compiled from its sources for the web.
if(TARVIK_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()

# Test programs run under node, straight on the machine's files (their fixtures and the game's resources).
set(TARVIK_WEB_TEST_LINK_OPTIONS -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
    -sTOTAL_STACK=8MB)
