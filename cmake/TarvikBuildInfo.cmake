# Writes the build information of an installed game: the resource TarvikBuildInfo.json, which makes the game a
# release build with a build number. Run by `cmake --install` (and by the tests) as a script, with
#   TARVIK_SOURCE_DIR  the source tree, whose git history gives the commit count and the commit
#   TARVIK_VERSION     the project's version, MAJOR.MINOR.PATCH
#   TARVIK_BUILD_INFO  the file to write
#   TARVIK_BUILD_INFO_KEEP  when ON, a file that already names this version, build number and commit is left as it is
#                           (the web build runs this at every build, and packs the page again only when it changes)
# The build number is (MAJOR * 100 + MINOR) * 100000 + the number of commits, so that it grows with every commit
# and with every version. A tree that is not a git checkout counts no commits: its build number is that of its version.
# A shallow clone counts the commits it holds, and says that this is too few.
# A game run from its build tree has no such file and stays a development build.

set(commits 0)
set(commit "")
find_program(git_program git)
if(git_program AND EXISTS "${TARVIK_SOURCE_DIR}/.git")
    execute_process(COMMAND "${git_program}" -C "${TARVIK_SOURCE_DIR}" rev-list --count HEAD
                    OUTPUT_VARIABLE count RESULT_VARIABLE count_failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT count_failed AND count MATCHES "^[0-9]+$")
        set(commits "${count}")
    endif()
    # A shallow clone holds only the last few commits: its number would fall behind the builds made before it.
    execute_process(COMMAND "${git_program}" -C "${TARVIK_SOURCE_DIR}" rev-parse --is-shallow-repository
                    OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(shallow STREQUAL "true")
        message(WARNING "The source tree is a shallow clone: its build number counts only the ${commits} commits it "
                        "holds, not the whole history. Run `git fetch --unshallow` and build again for the true one.")
    endif()
    execute_process(COMMAND "${git_program}" -C "${TARVIK_SOURCE_DIR}" rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE head RESULT_VARIABLE head_failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT head_failed AND head MATCHES "^[0-9a-f]+$")
        set(commit "${head}")
    endif()
endif()
if(commits GREATER 99999)
    set(commits 99999)
endif()

string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" version_prefix "${TARVIK_VERSION}")
if(NOT version_prefix)
    message(FATAL_ERROR "the version ${TARVIK_VERSION} is not MAJOR.MINOR.PATCH")
endif()
math(EXPR build_number "(${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2}) * 100000 + ${commits}")
string(TIMESTAMP built_at "%Y-%m-%dT%H:%M:%SZ" UTC)

# The members in the order the game writes them; the protocol is left to the game's own.
set(built_at_member "\"builtAt\":\"${built_at}\",")
string(CONCAT text "{\"version\":\"${TARVIK_VERSION}\",\"buildNumber\":${build_number},\"channel\":\"stable\",\"platform\":\"\","
                "${built_at_member}\"commit\":\"${commit}\"}\n")
string(REPLACE "${built_at_member}" "" identity "${text}")
if(TARVIK_BUILD_INFO_KEEP AND EXISTS "${TARVIK_BUILD_INFO}")
    file(READ "${TARVIK_BUILD_INFO}" old_text)
    string(REGEX REPLACE "\"builtAt\":\"[^\"]*\"," "" old_identity "${old_text}")
    if(old_identity STREQUAL identity)
        return()
    endif()
endif()
file(WRITE "${TARVIK_BUILD_INFO}" "${text}")
message(STATUS "Build ${build_number} of version ${TARVIK_VERSION}, commit \"${commit}\"")
