# CD images: cue sheets and cdrdao tables, read through to the drive calls' layout and reads.
if(TARGET orvane_cdaudio)
    orvane_fuzzer(fuzz_cue LINK orvane_cdaudio)
endif()
