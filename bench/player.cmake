# The player's own sound work: the flanger over a long file, and one spectrum frame (bands and
# drawing), timed.
add_executable(bench_player_effects ${CMAKE_CURRENT_SOURCE_DIR}/player_effects.cpp)
target_link_libraries(bench_player_effects PRIVATE orvane_player)
orvane_warnings(bench_player_effects)

# The window with a long playlist: start and close, next to the list's file alone.
add_executable(bench_player_playlist ${CMAKE_CURRENT_SOURCE_DIR}/player_playlist.cpp)
target_link_libraries(bench_player_playlist PRIVATE orvane_player)
orvane_warnings(bench_player_playlist)
