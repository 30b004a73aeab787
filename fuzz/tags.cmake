# ID3v1 and ID3v2 tags come from any MP3 file a user opens.
orvane_fuzzer(fuzz_id3 LINK orvane_tags)
