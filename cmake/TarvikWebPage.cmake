# The game as a web page: tarvik.js and tarvik.wasm, the packed resources in tarvik.data, and the page, all directly
# in the build folder. Every src/web/*.pre.js runs before the game's script starts, every src/web/*.lib.js gives
# functions the C++ side calls.

file(GLOB TARVIK_WEB_PRE_JS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/*.pre.js")
file(GLOB TARVIK_WEB_LIB_JS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/*.lib.js")
# SDL's audio and its callbacks reach these through the page. (Kept in a file: a dollar sign does not survive the
# launcher's quoting.)
file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# What the page calls in the game: main, and the page's device pixel ratio for the interface scale.
file(WRITE "${CMAKE_BINARY_DIR}/web-exported-functions.json" "[\"_main\", \"_tarvik_page_pixel_ratio\"]\n")
set(web_link_options
    # The link's optimiser (binaryen's) at its higher level runs the rules a tenth or more faster.
    -O3
    # The browser's event loop runs the frames; the game's memory grows as a battle needs it.
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=8MB -sENVIRONMENT=web
    # WebGL 2 is OpenGL ES 3.0.
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # The data folder lives in the browser's storage.
    -lidbfs.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json"
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"callMain\"]"
    "-sEXPORTED_FUNCTIONS=@${CMAKE_BINARY_DIR}/web-exported-functions.json"
    # The resources, from the source tree and from the build (the fonts), in one folder of the page's files.
    "SHELL:--preload-file \"${CMAKE_SOURCE_DIR}/resources@${TARVIK_WEB_RESOURCES_MOUNT}\""
    "SHELL:--preload-file \"${TARVIK_BUILD_RESOURCES}@${TARVIK_WEB_RESOURCES_MOUNT}\""
    # The desktop's own files (its menu entry and window icon) stay out of the page's download.
    "SHELL:--exclude-file \"*/Desktop/*\"")
foreach(script IN LISTS TARVIK_WEB_PRE_JS)
    list(APPEND web_link_options "SHELL:--pre-js \"${script}\"")
endforeach()
foreach(script IN LISTS TARVIK_WEB_LIB_JS)
    list(APPEND web_link_options "SHELL:--js-library \"${script}\"")
endforeach()
target_link_options(tarvik PRIVATE ${web_link_options})

# A page has no system fonts behind the Korean one: the marks that the interface draws and the Korean font lacks come
# with it, from the fonts that the desktop falls back to, trimmed to the characters that the localisation tables and
# the literals of the client and the host hold. Made again when those change; a font file is rewritten only when its
# bytes change.
file(GLOB_RECURSE drawn_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/client/*.h"
     "${CMAKE_SOURCE_DIR}/src/client/*.cpp" "${CMAKE_SOURCE_DIR}/src/host/*.h" "${CMAKE_SOURCE_DIR}/src/host/*.cpp")
file(GLOB drawn_tables CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/Localization/*.json")
set(korean_font "")
if(EXISTS "${TARVIK_BUILD_RESOURCES}/Fonts/TarvikKorean.ttf")
    set(korean_font "${TARVIK_BUILD_RESOURCES}/Fonts/TarvikKorean.ttf")
endif()
set(symbol_fonts "${TARVIK_BUILD_RESOURCES}/Fonts/DejaVuSans.ttf" "${TARVIK_BUILD_RESOURCES}/Fonts/DejaVuSans-Bold.ttf"
    "${TARVIK_BUILD_RESOURCES}/Fonts/Symbola.ttf")
add_custom_command(OUTPUT ${symbol_fonts}
                   COMMAND "${TARVIK_FONT_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-fonts" trim
                           "${TARVIK_BUILD_RESOURCES}/Fonts/TarvikKorean.ttf" "${TARVIK_BUILD_RESOURCES}/Fonts"
                   DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-fonts" ${korean_font} ${drawn_tables} ${drawn_sources}
                   COMMENT "Trimming the web page's symbol fonts to the characters the game draws" VERBATIM)
add_custom_target(tarvik_web_fonts DEPENDS ${symbol_fonts})
add_dependencies(tarvik tarvik_web_fonts)

# The page is what is put on a server, so it is a release build: it has the build number that `cmake --install` gives
# an installed game (cmake/TarvikBuildInfo.cmake), worked out at every build from the commits so far and packed with
# the resources; the file changes, and the page is packed again, only when the number or the commit does.
set(web_build_info "${TARVIK_BUILD_RESOURCES}/TarvikBuildInfo.json")
add_custom_target(tarvik_web_build_info
                  COMMAND "${CMAKE_COMMAND}" "-DTARVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                          "-DTARVIK_VERSION=${PROJECT_VERSION}" "-DTARVIK_BUILD_INFO=${web_build_info}"
                          -DTARVIK_BUILD_INFO_KEEP=ON -P "${CMAKE_SOURCE_DIR}/cmake/TarvikBuildInfo.cmake"
                  BYPRODUCTS "${web_build_info}" VERBATIM)
add_dependencies(tarvik tarvik_web_build_info)

# A change of a script or a resource links the game again.
file(GLOB_RECURSE web_resources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*")
set_property(TARGET tarvik APPEND PROPERTY LINK_DEPENDS ${TARVIK_WEB_PRE_JS} ${TARVIK_WEB_LIB_JS} ${web_resources}
                                                        ${symbol_fonts} "${web_build_info}")

# The page itself, copied beside the game.
file(GLOB web_pages CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/*.html" "${CMAKE_SOURCE_DIR}/src/web/*.css")
foreach(page IN LISTS web_pages)
    get_filename_component(name "${page}" NAME)
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${name}" COMMAND ${CMAKE_COMMAND} -E copy "${page}"
                       "${CMAKE_BINARY_DIR}/${name}" DEPENDS "${page}")
    list(APPEND web_page_outputs "${CMAKE_BINARY_DIR}/${name}")
endforeach()
add_custom_target(tarvik_web_page ALL DEPENDS ${web_page_outputs})
add_dependencies(tarvik tarvik_web_page)

# The files that make the page, one a line: what goes on a server, and all that scripts/web --serve hands out.
set(page_files "")
foreach(page IN LISTS web_pages)
    get_filename_component(name "${page}" NAME)
    string(APPEND page_files "${name}\n")
endforeach()
foreach(name tarvik.js tarvik.wasm tarvik.data tarvik-files.json)
    string(APPEND page_files "${name}\n")
endforeach()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/page-files.txt" CONTENT "${page_files}")
