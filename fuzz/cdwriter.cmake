# Audio files handed to the recording control: any bytes must be refused with a reason or
# converted to CD audio of the promised length.
if(TARGET orvane_cdwriter)
    target_compile_options(orvane_cdwriter PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
    orvane_fuzzer(fuzz_audio_track LINK orvane_cdwriter)
endif()
