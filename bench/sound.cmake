# Playing an MP3 through libbass.so to the SDL disk device, against mpg123.
add_executable(bench_sound_play ${CMAKE_CURRENT_SOURCE_DIR}/sound_play.cpp)
target_include_directories(bench_sound_play PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_sound_play PRIVATE bass)
orvane_warnings(bench_sound_play)

# Freeing the library while it plays (quitting the player), beside a bare SDL device.
pkg_check_modules(BENCH_SDL REQUIRED IMPORTED_TARGET sdl2)
add_executable(bench_sound_quit ${CMAKE_CURRENT_SOURCE_DIR}/sound_quit.cpp)
target_include_directories(bench_sound_quit PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_sound_quit PRIVATE bass PkgConfig::BENCH_SDL)
orvane_warnings(bench_sound_quit)
