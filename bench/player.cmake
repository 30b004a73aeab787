# The player's own sound work: the flanger over a long file, and one spectrum frame (bands and
# drawing), timed.
add_executable(bench_player_effects ${CMAKE_CURRENT_SOURCE_DIR}/player_effects.cpp)
target_link_libraries(bench_player_effects PRIVATE orvane_player)
orvane_warnings(bench_player_effects)
