# The browser build: the engine and the game as for the native one, the page's backend
# (platform/web/) in place of the window's SDL code, and the page itself. The window's GL
# renderers are written for GLES 3.0, so WebGL2 draws with them unchanged.

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_library(bonepit_web STATIC ${WEB_SOURCES}
    platform/window/GlApi.cpp platform/window/SceneRenderer.cpp platform/window/ParticleRenderer.cpp
    platform/window/UiRenderer.cpp)
target_link_libraries(bonepit_web PUBLIC bonepit_platform)

# Emscripten's OpenAL is a JS library: headers in its system root, no library file to find.
target_compile_definitions(bonepit_platform PUBLIC BONEPIT_HAVE_OPENAL=1)

# The game throws and catches (bad data files never crash it); WebAssembly's own exceptions
# cost far less than the JS ones.
foreach(target bonepit_platform bonepit_game bonepit_web)
    target_compile_options(${target} PUBLIC -fwasm-exceptions)
endforeach()

# What every page of the build is linked with. Navigation's bridge loads the library's module
# before main() runs.
set(BONEPIT_WEB_NAVIGATION_JS ${CMAKE_SOURCE_DIR}/platform/web/navigation.js)
set(BONEPIT_WEB_PAGE_OPTIONS -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sMINIFY_HTML=0 "SHELL:--pre-js ${BONEPIT_WEB_NAVIGATION_JS}")

# The navigation library's WebAssembly build, from npm (scripts/web-build.sh installs it as
# platform/web/recast/package-lock.json pins it), copied beside each page that uses it.
set(BONEPIT_WEB_RECAST ${CMAKE_SOURCE_DIR}/platform/web/recast/node_modules/@recast-navigation/wasm/dist)
set(BONEPIT_WEB_RECAST_FILES ${BONEPIT_WEB_RECAST}/recast-navigation.wasm.js
                             ${BONEPIT_WEB_RECAST}/recast-navigation.wasm.wasm)
foreach(file ${BONEPIT_WEB_RECAST_FILES})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} not found: scripts/web-build.sh installs it")
    endif()
endforeach()
function(BonepitWebNavigation target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BONEPIT_WEB_RECAST_FILES}
                $<TARGET_FILE_DIR:${target}>)
endfunction()

# The interface font, packed at the path the interface looks for it.
set(BONEPIT_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH
    "The font packed into the page")
if(NOT EXISTS ${BONEPIT_WEB_FONT})
    message(FATAL_ERROR "${BONEPIT_WEB_FONT} not found (Debian: fonts-dejavu-core)")
endif()

add_executable(bonepit-web app/web_main.cpp app/web/BrowserSave.cpp)
target_include_directories(bonepit-web PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bonepit-web PRIVATE bonepit_game bonepit_web)
set(BONEPIT_WEB_SHELL ${CMAKE_SOURCE_DIR}/platform/web/shell.html)
target_link_options(bonepit-web PRIVATE
    ${BONEPIT_WEB_PAGE_OPTIONS}
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sINITIAL_MEMORY=64MB
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
    -lopenal -lidbfs.js
    --shell-file ${BONEPIT_WEB_SHELL}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${BONEPIT_WEB_FONT}@${BONEPIT_WEB_FONT}")
set_target_properties(bonepit-web PROPERTIES
    OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
    LINK_DEPENDS "${BONEPIT_WEB_SHELL};${BONEPIT_WEB_NAVIGATION_JS}")
BonepitWebNavigation(bonepit-web)

# The navigation tests run in the browser too, against the library's WebAssembly build: the same
# test file as the native backend's, on GoogleTest built from Debian's sources.
set(BONEPIT_WEB_GTEST /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${BONEPIT_WEB_GTEST}/src/gtest-all.cc)
    message(FATAL_ERROR "${BONEPIT_WEB_GTEST}/src/gtest-all.cc not found (Debian: libgtest-dev)")
endif()
add_library(web_gtest STATIC ${BONEPIT_WEB_GTEST}/src/gtest-all.cc)
target_include_directories(web_gtest SYSTEM PUBLIC ${BONEPIT_WEB_GTEST}/include
                                         PRIVATE ${BONEPIT_WEB_GTEST})
target_compile_options(web_gtest PUBLIC -fwasm-exceptions)
add_executable(bonepit-web-tests app/web_tests_main.cpp tests/platform/NavigationTest.cpp)
target_include_directories(bonepit-web-tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bonepit-web-tests PRIVATE bonepit_web web_gtest)
target_link_options(bonepit-web-tests PRIVATE ${BONEPIT_WEB_PAGE_OPTIONS})
set_target_properties(bonepit-web-tests PROPERTIES
    OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    LINK_DEPENDS "${BONEPIT_WEB_NAVIGATION_JS}")
BonepitWebNavigation(bonepit-web-tests)
