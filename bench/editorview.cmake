# The editor's wave pane: repaint times on an hour-long document (bench_editor_view.sh).
if(TARGET orvane_audioeditor_view)
    add_executable(bench_editor_view ${CMAKE_CURRENT_SOURCE_DIR}/editor_view.cpp)
    target_link_libraries(bench_editor_view PRIVATE orvane_audioeditor_view)
    orvane_warnings(bench_editor_view)
endif()
