# Saving an ID3v2 tag in front of a large MP3 (the file is rebuilt, so it is a copy).
add_executable(bench_id3_save ${CMAKE_CURRENT_SOURCE_DIR}/id3_save.cpp)
target_link_libraries(bench_id3_save PRIVATE orvane_tags)
orvane_warnings(bench_id3_save)
