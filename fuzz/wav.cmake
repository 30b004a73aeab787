# WAV headers: the Ogg writer's reader takes channels, rate and sample size from any file.
orvane_fuzzer(fuzz_wav LINK orvane_ripper)
