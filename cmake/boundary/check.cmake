# Builds each probe pair "engine:game:header": the engine probe must build, the game probe must
# fail because the header is not found (any other failure proves nothing).
foreach(probe IN LISTS PROBES)
    string(REPLACE ":" ";" parts "${probe}")
    list(GET parts 0 engine)
    list(GET parts 1 game)
    list(GET parts 2 header)

    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${engine}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${engine}: an engine header should compile here:\n${out}")
    endif()

    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${game}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc EQUAL 0)
        message(FATAL_ERROR "${game}: an engine target can include ${header}")
    endif()
    string(REGEX MATCH "${header}(: No such file|' file not found)" missing "${out}")
    if(NOT missing)
        message(FATAL_ERROR "${game}: failed, but not for want of ${header}:\n${out}")
    endif()
    message(STATUS "${game}: ${header} is out of reach")
endforeach()
