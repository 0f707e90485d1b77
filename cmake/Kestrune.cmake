# Helpers shared by every subsystem's and test folder's CMakeLists.txt.

# kestrune_add_library(<name> [DEPS <targets>...])
# A static library "kestrune_<name>" of every .cpp/.h/.ui/.qrc file directly
# in the calling folder (sub-folders are libraries of their own).
function(kestrune_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    add_library(kestrune_${name} STATIC ${sources})
    target_include_directories(kestrune_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kestrune_${name} PUBLIC ${ARG_DEPS})
endfunction()

# The shared test files (reference backups, real sample files) lie in "shared"
# beside the checkout, or beside the folder of worktrees a checkout sits in.
# Tests find it through KESTRUNE_SHARED_DIR and skip what needs it when absent.
set(KESTRUNE_SHARED_DIR ${CMAKE_SOURCE_DIR}/../shared)
if(NOT EXISTS ${KESTRUNE_SHARED_DIR} AND EXISTS ${CMAKE_SOURCE_DIR}/../../shared)
    set(KESTRUNE_SHARED_DIR ${CMAKE_SOURCE_DIR}/../../shared)
endif()

# kestrune_add_test(<name> SOURCES <files>... LIBS <targets>... [ENV <VAR=value>...])
# One QtTest executable run by CTest, headless.
function(kestrune_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTRUNE_SOURCE_DIR=${CMAKE_SOURCE_DIR};KESTRUNE_BINARY_DIR=${CMAKE_BINARY_DIR};KESTRUNE_SHARED_DIR=${KESTRUNE_SHARED_DIR};${ARG_ENV}")
endfunction()

# kestrune_add_bench(<name> LIBS <targets>... SMALL <arguments>...)
# A benchmark program built from <name>.cpp. It prints figures and is never
# timed: CTest runs it once as "<name>_small" with the small SMALL arguments,
# headless, so that it keeps building and working.
function(kestrune_add_bench name)
    cmake_parse_arguments(ARG "" "" "LIBS;SMALL" ${ARGN})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME ${name}_small COMMAND ${name} ${ARG_SMALL})
    set_tests_properties(${name}_small PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
