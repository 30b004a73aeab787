# The editor's crash journal: a file left on disk by an earlier run is outside input.
if(TARGET orvane_audioeditor_document)
    target_compile_options(orvane_audioeditor_document PRIVATE -fsanitize=address,undefined -fsanitize=fuzzer-no-link)
    orvane_fuzzer(fuzz_editor_journal LINK orvane_audioeditor_document)
endif()
