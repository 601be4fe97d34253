# Save-file targets (the inspection tool, the reader's fuzzer, the runtime interop check).

add_executable(bonepit-save ${CMAKE_SOURCE_DIR}/app/save_tool.cpp)
target_link_libraries(bonepit-save PRIVATE bonepit_game CLI11::CLI11)

if(TARGET bonepit_bench)
    target_compile_definitions(bonepit_bench PRIVATE
        BONEPIT_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
endif()

if(TARGET bonepit_tests)
    # Both directions through the real .NET runtime (mono); skipped when mono is missing.
    add_test(NAME save.interop
        COMMAND ${CMAKE_SOURCE_DIR}/tests/interop/run.sh $<TARGET_FILE:bonepit-save>
                ${CMAKE_SOURCE_DIR}/tests/fixtures/save)
    set_tests_properties(save.interop PROPERTIES
        LABELS "interop" SKIP_RETURN_CODE 77 TIMEOUT 300)

    # A second game on a data directory in use, and the save tool against a running game.
    add_test(NAME save.second-game
        COMMAND ${CMAKE_SOURCE_DIR}/tests/save/second-game.sh $<TARGET_FILE:bonepit>
                $<TARGET_FILE:bonepit-save>)
    set_tests_properties(save.second-game PROPERTIES TIMEOUT 120)

    # The reader under libFuzzer, seeded with the runtime-written samples.
    set(BONEPIT_FUZZ_SECONDS 60 CACHE STRING "How long the save reader fuzz test runs")
    # The timeout leaves room for compiling the fuzzer before the run.
    math(EXPR BONEPIT_FUZZ_TIMEOUT "${BONEPIT_FUZZ_SECONDS} + 300")
    add_test(NAME save.fuzz COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz-save.sh)
    set_tests_properties(save.fuzz PROPERTIES
        LABELS "fuzz" SKIP_RETURN_CODE 77
        ENVIRONMENT "FUZZ_SECONDS=${BONEPIT_FUZZ_SECONDS}"
        TIMEOUT ${BONEPIT_FUZZ_TIMEOUT})
endif()
