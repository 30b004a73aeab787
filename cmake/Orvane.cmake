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

# orvane_forbid_widgets(TARGET...): fails the configuration when a target links Qt Widgets,
# directly or through any library it links. For the blocks command-line modes and run-time
# loaded libraries use (tags/, decoders/), which must not pull in a widget toolkit.
function(_orvane_widgets_path item trail result)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^\\$<" OR item MATCHES "^-")
        set(${result} "" PARENT_SCOPE)
        return()
    endif()
    if(item MATCHES "^Qt[0-9]*::Widgets(Private)?$" OR item MATCHES "Qt[0-9]*Widgets")
        set(${result} "${trail} -> ${item}" PARENT_SCOPE)
        return()
    endif()
    if(NOT TARGET ${item})
        set(${result} "" PARENT_SCOPE)
        return()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
        set(item ${aliased})
    endif()
    get_property(visited GLOBAL PROPERTY _ORVANE_WIDGETS_VISITED)
    if(item IN_LIST visited)
        set(${result} "" PARENT_SCOPE)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY _ORVANE_WIDGETS_VISITED ${item})
    set(links "")
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
        get_target_property(own ${item} LINK_LIBRARIES)
        if(own)
            list(APPEND links ${own})
        endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND links ${interface})
    endif()
    foreach(link ${links})
        _orvane_widgets_path("${link}" "${trail} -> ${item}" found)
        if(found)
            set(${result} "${found}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} "" PARENT_SCOPE)
endfunction()

function(orvane_forbid_widgets)
    foreach(target ${ARGN})
        set_property(GLOBAL PROPERTY _ORVANE_WIDGETS_VISITED "")
        _orvane_widgets_path(${target} "" found)
        if(found)
            message(FATAL_ERROR "${target} must link no Qt Widgets, but it does:${found}")
        endif()
    endforeach()
endfunction()
