# The browser build's libraries. emcc searches only its own system root, and the system's
# include folder as a whole would bring the host's C library into the build. So each
# header-only library the game uses is linked alone into a folder of the build tree.

set(BONEPIT_WEB_HOST_INCLUDE /usr/include CACHE PATH
    "Where the host's header-only libraries (GLM, nlohmann-json, stb) are installed")
set(BONEPIT_WEB_LIBS ${CMAKE_BINARY_DIR}/include/web-libs)
file(MAKE_DIRECTORY ${BONEPIT_WEB_LIBS})
foreach(lib glm nlohmann stb)
    if(NOT IS_DIRECTORY ${BONEPIT_WEB_HOST_INCLUDE}/${lib})
        message(FATAL_ERROR "${BONEPIT_WEB_HOST_INCLUDE}/${lib} not found "
                            "(Debian: libglm-dev nlohmann-json3-dev libstb-dev)")
    endif()
    file(CREATE_LINK ${BONEPIT_WEB_HOST_INCLUDE}/${lib} ${BONEPIT_WEB_LIBS}/${lib} SYMBOLIC)
endforeach()

foreach(target glm::glm nlohmann_json::nlohmann_json)
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${BONEPIT_WEB_LIBS})
endforeach()

# What the toolchain's C++ library lacks, filled in by headers of the same names.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
# The coroutine header above takes its names from std::experimental, which clang then warns
# about at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
