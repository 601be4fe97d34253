# The engine targets see no game header. Each probe is one source compiled with an engine
# target's include paths: including an engine header must build, including a game header must
# fail for want of the file. The probes are built only by the test.

function(bonepit_boundary_probe name target header)
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/boundary/probe.cpp)
    # The target's own include paths and those it takes from what it links.
    set_target_properties(${name} PROPERTIES
        INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    target_compile_definitions(${name} PRIVATE "BONEPIT_PROBE_HEADER=\"${header}\"")
endfunction()

if(TARGET bonepit_tests)
    set(probes)
    foreach(target bonepit_platform bonepit_window)
        bonepit_boundary_probe(${target}_probe_engine ${target} "platform/core/Engine.h")
        bonepit_boundary_probe(${target}_probe_game ${target} "economy/GameManager.h")
        list(APPEND probes "${target}_probe_engine:${target}_probe_game:economy/GameManager.h")
    endforeach()
    add_test(NAME build.EngineSeesNoGameHeader
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DPROBES=${probes}"
                -P ${CMAKE_SOURCE_DIR}/cmake/boundary/check.cmake)
    # It runs the build tool in this tree, which must not run twice at once.
    set_tests_properties(build.EngineSeesNoGameHeader PROPERTIES
        LABELS "build" RESOURCE_LOCK build_tree TIMEOUT 300)
endif()
