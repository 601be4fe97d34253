# The browser version played in headless Chromium (tests/web/). It builds its own tree with
# emscripten, whatever the preset, so one run of it is enough; skipped without the tools.
if(TARGET bonepit_tests)
    add_test(NAME web.play
        COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run.sh $<TARGET_FILE:bonepit-save>
                ${CMAKE_BINARY_DIR}/web-test)
    set_tests_properties(web.play PROPERTIES
        LABELS "web" SKIP_RETURN_CODE 77 TIMEOUT 900 RESOURCE_LOCK web_build)
endif()
