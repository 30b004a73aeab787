# The recording layer measured against the tools a user would pick: bench_cdwriter_audio.sh
# (mpg123 -w) and bench_cdwriter_data.sh (xorriso -as mkisofs), both through bench_cdwriter_write.
if(TARGET orvane_cdwriter)
    add_executable(bench_cdwriter_write ${CMAKE_CURRENT_SOURCE_DIR}/cdwriter_write_bench.cpp)
    target_link_libraries(bench_cdwriter_write PRIVATE orvane_cdwriter)
    orvane_warnings(bench_cdwriter_write)
endif()
