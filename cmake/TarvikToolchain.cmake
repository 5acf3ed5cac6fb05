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
if(TARVIK_MOLD AND NOT EMSCRIPTEN)
    # Debug information is nine tenths of every program; compressed, a build of all the tests fits a third of the disk.
    add_link_options(-fuse-ld=mold -Wl,--compress-debug-sections=zlib)
endif()

# Each link of a test program holds the whole game's objects with their debug information: too many at once and a
# machine without much memory ends them. One link at a time for every 3 GiB.
cmake_host_system_information(RESULT TARVIK_MEMORY_MIB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR TARVIK_DEFAULT_LINK_JOBS "${TARVIK_MEMORY_MIB} / 3072")
if(TARVIK_DEFAULT_LINK_JOBS LESS 1)
    set(TARVIK_DEFAULT_LINK_JOBS 1)
endif()
set(TARVIK_LINK_JOBS "${TARVIK_DEFAULT_LINK_JOBS}" CACHE STRING "How many programs are linked at once")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS tarvik_link=${TARVIK_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK tarvik_link)

if(TARVIK_LIBCXX)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-stdlib=libc++>)
    add_link_options(-stdlib=libc++)
    # libc++ drops std::result_of in C++20, and Boost 1.74's Asio looks for its successor only under MSVC.
    add_compile_definitions(BOOST_ASIO_HAS_STD_INVOKE_RESULT=1)
endif()

# Operation order is part of the rules: no contraction into fused multiply-adds, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)
if(NOT EMSCRIPTEN)
    add_compile_options(-fpch-preprocess)
endif()
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>
                    $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
# Debug information stays beside each object file instead of being copied into every program: links need a fraction
# of the memory and the build a fraction of the disk.
if(NOT EMSCRIPTEN)
    add_compile_options(-gsplit-dwarf)
endif()
# Relative paths in debug info and macros, so cached objects fit every checkout.
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=. -fmacro-prefix-map=${CMAKE_SOURCE_DIR}=.)

if(TARVIK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # The instrumentation keeps a record of every check it adds, each pointing at its source location. A program built
    # to load anywhere needs a relocation entry for every such pointer, which made each test program a third larger:
    # the sanitizer build's programs load at a fixed address instead.
    add_link_options(-no-pie)
    # The instrumentation misleads GCC's may-be-uninitialised analysis inside the standard library.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
endif()

if(EMSCRIPTEN)
    include(cmake/TarvikWeb.cmake)
endif()
