# The player's file information readers against ffprobe: bench_audioinfo.sh.
if(TARGET orvane_audioinfo)
    add_executable(bench_audioinfo ${CMAKE_CURRENT_SOURCE_DIR}/audioinfo_bench.cpp)
    target_link_libraries(bench_audioinfo PRIVATE orvane_audioinfo)
    orvane_warnings(bench_audioinfo)
endif()
