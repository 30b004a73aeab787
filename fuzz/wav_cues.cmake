# The editor's WAV cue points: the cue and adtl chunks of a file the editor opens are outside input.
if(TARGET orvane_audioeditor_formats)
    target_compile_options(orvane_audioeditor_formats PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
    orvane_fuzzer(fuzz_wav_cues LINK orvane_audioeditor_formats)
endif()
