# AccurateRip database answers: pressings of per-track checksums.
if(TARGET orvane_cdaudio)
    orvane_fuzzer(fuzz_accuraterip LINK orvane_cdaudio)
endif()
