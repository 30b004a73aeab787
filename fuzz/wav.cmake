# WAV headers: the Ogg writer's reader (over the shared audio file block) takes channels, rate
# and sample size from any file. Only those two layers are linked, with the sanitizers.
foreach(lib orvane_audiofile orvane_oggenc)
    target_compile_options(${lib} PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
endforeach()
orvane_fuzzer(fuzz_wav LINK orvane_oggenc)
