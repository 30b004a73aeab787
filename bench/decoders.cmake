# Reading whole files through the readers of decoders/, against the tools a user would decode
# them with.
add_executable(bench_decoders_read ${CMAKE_CURRENT_SOURCE_DIR}/decoders_read.cpp)
target_link_libraries(bench_decoders_read PRIVATE orvane_decoders)
orvane_warnings(bench_decoders_read)
