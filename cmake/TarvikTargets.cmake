# Each layer is one library made of every source below its folder, so adding a file
# needs no edit to a shared list. A layer sees only the layers below it: its include
# root holds links to those folders alone, so an include that points the wrong way
# does not compile.

set(TARVIK_LAYER_ROOTS "${CMAKE_BINARY_DIR}/layers")

# Standard and library headers that nearly every file includes, compiled once per library.
set(TARVIK_PCH_HEADERS <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <stdexcept> <string>
    <string_view> <unordered_map> <utility> <vector> <fmt/format.h>)

# tarvik_layer_root(NAME LAYERS...): an include folder that shows only the given layers.
function(tarvik_layer_root name)
    set(root "${TARVIK_LAYER_ROOTS}/${name}")
    file(MAKE_DIRECTORY "${root}")
    foreach(layer IN LISTS ARGN)
        if(NOT EXISTS "${root}/${layer}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${layer}" "${root}/${layer}" SYMBOLIC)
        endif()
    endforeach()
endfunction()

# tarvik_layer(TARGET LAYER SEES...): the library of src/LAYER.
function(tarvik_layer target layer)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp")
    # The web build has units of its own (*_web.cpp) in place of the desktop's that TARVIK_DESKTOP_ONLY_SOURCES
    # lists (paths below src/).
    if(EMSCRIPTEN)
        foreach(path IN LISTS TARVIK_DESKTOP_ONLY_SOURCES)
            list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/src/${path}")
        endforeach()
    else()
        list(FILTER sources EXCLUDE REGEX "_web\\.cpp$")
    endif()
    if(NOT sources)
        # A layer with no sources yet still links.
        set(sources "${CMAKE_BINARY_DIR}/empty_${layer}.cpp")
        file(WRITE "${sources}" "")
    endif()
    add_library(${target} STATIC ${sources})
    tarvik_layer_root(${layer} ${layer} ${ARGN})
    target_include_directories(${target} PUBLIC "${TARVIK_LAYER_ROOTS}/${layer}")
endfunction()

# tarvik_test_area(LIBRARY FOLDER): one test program for each folder of tests.
function(tarvik_test_area library folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    if(NOT sources)
        return()
    endif()
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${folder}")
    string(REPLACE "/" "_" name "test_${rel}")
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${library} tarvik_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    target_precompile_headers(${name} REUSE_FROM tarvik_test_pch)
    if(EMSCRIPTEN)
        target_link_options(${name} PRIVATE ${TARVIK_WEB_TEST_LINK_OPTIONS})
    endif()
    set(serial FALSE)
    if(name STREQUAL "test_host_window" OR name STREQUAL "test_client_app_game_program")
        # A real X server and synthetic input: timing-sensitive, so it runs alone.
        set(serial TRUE)
    endif()
    set(environment "")
    if(name MATCHES "^test_(host_(render|gui|app|window|text)|client_(ui_kit_look|world_[a-z_]+|app_(hud|archive_screen|archive_art|display_window|online_screens|online_screens_match|online_screens_lobby|online_app|chat|battle|shell|screens|recording)|services_(audio|feel_director|updates)|scenarios_runner))$")
        # The GL driver, the font configuration and the desktop bus keep allocations until the process ends, in
        # modules unloaded before the leak check could name them; memory errors are still caught here.
        set(environment "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                         PROPERTIES LABELS "${name}" RUN_SERIAL ${serial} ENVIRONMENT "${environment}")
endfunction()
