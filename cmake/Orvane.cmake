# Helpers shared by every folder of the suite.

function(orvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# orvane_library(NAME [EXCLUDE file...] [QT Core|Widgets...])
# A static library of every .cpp/.h directly in the calling folder. Includes are written
# from the source root ("common/IniFile.h").
function(orvane_library name)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    foreach(ex ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    orvane_warnings(${name})
endfunction()

# orvane_program(NAME LIBRARY lib): the executable NAME from main.cpp of the calling folder,
# linked with the folder's library that holds everything else.
function(orvane_program name)
    cmake_parse_arguments(ARG "" "LIBRARY" "" ${ARGN})
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARY})
    orvane_warnings(${name})
endfunction()

# orvane_test(NAME LINK libs...): one GoogleTest executable from every .cpp of the calling
# test folder, run headless.
function(orvane_test name)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE orvane_testsupport ${ARG_LINK})
    target_compile_definitions(${name} PRIVATE
        ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVANE_PROGRAM_DIR="${ORVANE_PROGRAM_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    orvane_warnings(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/OrvaneShared.cmake)
