# The editor's files: open and save next to cp, lame, oggenc, ffmpeg and mpg123
# (bench_editor_formats.sh).
if(TARGET orvane_audioeditor)
    add_executable(bench_editor_formats ${CMAKE_CURRENT_SOURCE_DIR}/editor_formats.cpp)
    target_link_libraries(bench_editor_formats PRIVATE orvane_audioeditor)
    orvane_warnings(bench_editor_formats)
endif()
