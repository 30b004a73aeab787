# MusicBrainz web service answers to a disc id lookup.
if(TARGET orvane_cdaudio)
    orvane_fuzzer(fuzz_musicbrainz LINK orvane_cdaudio)
endif()
