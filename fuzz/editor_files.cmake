# The editor's openers: raw and VOX with any parameters, the WAV header walk, the refusals of
# .cda and .dsp, and the loading into a document, with the sanitizers inside them.
if(TARGET orvane_audioeditor_formats)
    target_compile_options(orvane_audioeditor_formats PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
    orvane_fuzzer(fuzz_editor_files LINK orvane_audioeditor_formats)
endif()
