# CDDB server answers: query lists and disc entries.
if(TARGET orvane_cdaudio)
    orvane_fuzzer(fuzz_cddb LINK orvane_cdaudio)
endif()
