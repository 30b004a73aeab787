# What a plug-in record says about itself, and the files the FLAC and Opus plug-ins open.
orvane_fuzzer(fuzz_plugin_records LINK orvane_winamp Qt6::Core)
target_sources(fuzz_plugin_records PRIVATE ${PROJECT_SOURCE_DIR}/player/PluginRecords.cpp
               ${PROJECT_SOURCE_DIR}/plugins/shared/TrackTitle.cpp)
target_include_directories(fuzz_plugin_records PRIVATE ${PROJECT_SOURCE_DIR})
orvane_fuzzer(fuzz_flac LINK orvane_flacdecoder)
orvane_fuzzer(fuzz_opus LINK orvane_opusdecoder)
foreach(lib orvane_flacdecoder orvane_opusdecoder)
    target_compile_options(${lib} PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
endforeach()
