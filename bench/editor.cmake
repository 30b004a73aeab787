# The editor's document: edits, undo and redo on an hour-long document (bench_editor_edits.sh).
if(TARGET orvane_audioeditor)
    add_executable(bench_editor_edits ${CMAKE_CURRENT_SOURCE_DIR}/editor_edits.cpp)
    target_link_libraries(bench_editor_edits PRIVATE orvane_audioeditor)
    orvane_warnings(bench_editor_edits)
endif()
