# Playlists come from any program and any user: every byte sequence must read cleanly.
target_compile_options(orvane_playlists PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
orvane_fuzzer(fuzz_playlist LINK orvane_playlists)
