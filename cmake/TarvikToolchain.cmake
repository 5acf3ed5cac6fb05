# Compiler, linker and cache settings shared by every target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(TARVIK_CCACHE ccache)
if(TARVIK_CCACHE)
    # The launcher sets a base folder above the checkout so that worktrees share cache hits.
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/ccache-launcher" CACHE STRING "" FORCE)
    set(CMAKE_C_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/ccache-launcher" CACHE STRING "" FORCE)
endif()

find_program(TARVIK_MOLD mold)
if(TARVIK_MOLD)
    # Debug information is nine tenths of every program; compressed, a build of all the tests fits a third of the disk.
    add_link_options(-fuse-ld=mold -Wl,--compress-debug-sections=zlib)
endif()

# Operation order is part of the rules: no contraction into fused multiply-adds, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math -fpch-preprocess)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>
                    $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
# Relative paths in debug info and macros, so cached objects fit every checkout.
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=. -fmacro-prefix-map=${CMAKE_SOURCE_DIR}=.)

if(TARVIK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # The instrumentation misleads GCC's may-be-uninitialised analysis inside the standard library.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
endif()
