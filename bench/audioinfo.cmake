# The player's file information readers against ffprobe: bench_audioinfo.sh.
if(TARGET orvane_audioinfo)
    add_executable(bench_audioinfo ${CMAKE_CURRENT_SOURCE_DIR}/audioinfo_bench.cpp)
    target_link_libraries(bench_audioinfo PRIVATE orvane_audioinfo)
    orvane_warnings(bench_audioinfo)
endif()

# Its peer: TagLib in one process, the library a player on this desktop would use.
pkg_check_modules(TAGLIB IMPORTED_TARGET taglib)
if(TAGLIB_FOUND)
    add_executable(bench_audioinfo_taglib ${CMAKE_CURRENT_SOURCE_DIR}/audioinfo_taglib.cpp)
    target_link_libraries(bench_audioinfo_taglib PRIVATE PkgConfig::TAGLIB)
    orvane_warnings(bench_audioinfo_taglib)
endif()
