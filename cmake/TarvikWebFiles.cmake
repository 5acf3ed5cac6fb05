# Lists the sizes of the web build's three downloads in tarvik-files.json, for the page's loading bar.
#   cmake -DFOLDER=<build folder> -P TarvikWebFiles.cmake
set(entries "")
foreach(name tarvik.js tarvik.wasm tarvik.data)
    file(SIZE "${FOLDER}/${name}" size)
    list(APPEND entries "\"${name}\": ${size}")
endforeach()
list(JOIN entries ", " body)
file(WRITE "${FOLDER}/tarvik-files.json" "{${body}}\n")
