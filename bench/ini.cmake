# A player playlist of many entries saved to and loaded from a settings file.
add_executable(bench_ini_playlist ${CMAKE_CURRENT_SOURCE_DIR}/ini_playlist.cpp)
target_link_libraries(bench_ini_playlist PRIVATE orvane_common)
orvane_warnings(bench_ini_playlist)
