# Compiler settings, and the few commands that every folder's CMakeLists.txt is written in.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wnon-virtual-dtor -Woverloaded-virtual
                    -Wno-missing-field-initializers -Wno-trigraphs)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict) # GCC 12 sees overlaps in plain std::string concatenation
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # libstdc++ 12 calls get_temporary_buffer, which clang deprecates; and `a & b` on bools is how we run both.
    add_compile_options(-Wno-deprecated-declarations -Wno-bitwise-instead-of-logical)
endif()
include_directories(${PROJECT_SOURCE_DIR})

find_program(CCACHE ccache)
if(CCACHE)
    # Relative paths let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

# vandrel_library(NAME [USES library...] [EXCEPT regex])
# A library of the sources in and below the current folder, other than a program's *main.cpp.
function(vandrel_library name)
    cmake_parse_arguments(ARG "" "EXCEPT" "USES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
    list(FILTER sources EXCLUDE REGEX "main\\.cpp$")
    if(ARG_EXCEPT)
        list(FILTER sources EXCLUDE REGEX ${ARG_EXCEPT})
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_USES})
endfunction()

# vandrel_tool(NAME DIRECTORY source... USES library...)
# An executable in DIRECTORY of the build tree, which the system tests may run.
function(vandrel_tool name directory)
    cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_USES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${directory})
    set_property(GLOBAL APPEND PROPERTY VANDREL_TOOLS ${name})
endfunction()

# vandrel_program(NAME source... USES library...)
# One of the programs that are installed.
function(vandrel_program name)
    vandrel_tool(${name} bin ${ARGN})
    install(TARGETS ${name})
endfunction()
