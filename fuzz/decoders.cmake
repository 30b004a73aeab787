# Audio files: every reader of decoders/ on the same bytes, with the sanitizers inside them.
if(TARGET orvane_decoders)
    target_compile_options(orvane_decoders PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
    orvane_fuzzer(fuzz_audio_readers LINK orvane_decoders)
endif()
