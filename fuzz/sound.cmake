# Sound files: the sound library's stream openers and decoders, WMA included.
if(TARGET orvane_sound)
    target_compile_options(orvane_sound PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
    orvane_fuzzer(fuzz_sound_files LINK orvane_sound PkgConfig::WMA_DEPS)
    target_sources(fuzz_sound_files PRIVATE ${PROJECT_SOURCE_DIR}/sound/wma/WmaDecoder.cpp)
    target_include_directories(fuzz_sound_files PRIVATE ${PROJECT_SOURCE_DIR})
endif()
