# The player's file information: any file a user adds to the playlist reaches all four readers.
orvane_fuzzer(fuzz_audioinfo LINK orvane_audioinfo)
if(TARGET orvane_audioinfo)
    target_compile_options(orvane_audioinfo PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
endif()
