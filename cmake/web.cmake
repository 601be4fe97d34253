# The browser build: the engine and the game as for the native one, the page's backend
# (platform/web/) in place of the window's SDL code, and the page itself. The window's GL
# renderers are written for GLES 3.0, so WebGL2 draws with them unchanged.

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_library(bonepit_web STATIC ${WEB_SOURCES}
    platform/window/GlApi.cpp platform/window/SceneRenderer.cpp platform/window/UiRenderer.cpp)
target_link_libraries(bonepit_web PUBLIC bonepit_platform)

# Emscripten's OpenAL is a JS library: headers in its system root, no library file to find.
target_compile_definitions(bonepit_platform PUBLIC BONEPIT_HAVE_OPENAL=1)

# The game throws and catches (bad data files never crash it); WebAssembly's own exceptions
# cost far less than the JS ones.
foreach(target bonepit_platform bonepit_game bonepit_web)
    target_compile_options(${target} PUBLIC -fwasm-exceptions)
endforeach()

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
    -fwasm-exceptions
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
    -lopenal -lidbfs.js
    -sMINIFY_HTML=0
    --shell-file ${BONEPIT_WEB_SHELL}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${BONEPIT_WEB_FONT}@${BONEPIT_WEB_FONT}")
set_target_properties(bonepit-web PROPERTIES
    OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
    LINK_DEPENDS "${BONEPIT_WEB_SHELL}")
