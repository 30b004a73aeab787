# A file played through an input plug-in, the output emulator and libbass.so, as fast as the
# (file-backed) sound device takes it.
add_executable(bench_plugin_play ${CMAKE_CURRENT_SOURCE_DIR}/plugin_play.cpp)
target_link_libraries(bench_plugin_play PRIVATE orvane_player)
add_dependencies(bench_plugin_play bass in_flac in_opus)
orvane_warnings(bench_plugin_play)
