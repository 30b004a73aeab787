# The editor's effects against SoX and soundstretch on a 10-minute stereo file
# (bench_editor_effects.sh).
if(TARGET orvane_audioeditor_effects)
    add_executable(bench_editor_effects ${CMAKE_CURRENT_SOURCE_DIR}/editor_effects.cpp)
    target_link_libraries(bench_editor_effects PRIVATE orvane_audioeditor_effects)
    orvane_warnings(bench_editor_effects)
endif()
