# orvane_shared_library(NAME SOURCES files... [LINK libs...] [EXPORTS patterns...])
# A run-time loaded library with the platform's plain name: libNAME.so in the program folder,
# no version suffix. Every name is hidden except those its sources mark with default
# visibility (static libraries linked in stay hidden too), and it finds its sibling libraries
# beside itself through an $ORIGIN run path. Undefined names fail the link, not the dlopen.
# EXPORTS (glob patterns such as BASS_*) narrows the dynamic names to those exactly, so no
# template instance of the C++ library leaks out beside them.
function(orvane_shared_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK;EXPORTS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
    set_target_properties(${name} PROPERTIES
        PREFIX "lib"
        LIBRARY_OUTPUT_DIRECTORY ${ORVANE_PROGRAM_DIR}
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "$ORIGIN")
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
    if(ARG_EXPORTS)
        list(JOIN ARG_EXPORTS "; " globals)
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports.map)
        file(WRITE ${script} "{\n  global: ${globals};\n  local: *;\n};\n")
        target_link_options(${name} PRIVATE -Wl,--version-script=${script})
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
    endif()
    orvane_warnings(${name})
endfunction()
