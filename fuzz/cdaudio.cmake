# CD images: cue sheets and cdrdao tables, read through to the drive calls' layout and reads;
# Nero images through their parser.
if(TARGET orvane_cdaudio)
    orvane_fuzzer(fuzz_cue LINK orvane_cdaudio)
    orvane_fuzzer(fuzz_nrg LINK orvane_cdaudio)
endif()
