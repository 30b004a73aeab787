# Sound files: the sound library's stream and music openers (the file readers themselves are
# fuzzed on their own by fuzz_audio_readers).
if(TARGET orvane_sound)
    target_compile_options(orvane_sound PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
    orvane_fuzzer(fuzz_sound_files LINK orvane_sound)
endif()
