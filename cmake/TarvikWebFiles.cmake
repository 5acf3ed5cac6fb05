# Lists the sizes of the web build's three downloads in tarvik-files.json, for the page's loading bar, and how the
# game throws, which the page checks the browser can run before it downloads them.
#   cmake -DFOLDER=<build folder> -DEXCEPTIONS=<wasm|js> -P TarvikWebFiles.cmake
set(entries "")
foreach(name tarvik.js tarvik.wasm tarvik.data)
    file(SIZE "${FOLDER}/${name}" size)
    list(APPEND entries "\"${name}\": ${size}")
endforeach()
list(APPEND entries "\"exceptions\": \"${EXCEPTIONS}\"")
list(JOIN entries ", " body)
file(WRITE "${FOLDER}/tarvik-files.json" "{${body}}\n")
