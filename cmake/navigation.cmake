# Navigation on Debian's Recast/Detour (librecast-dev), which ships no CMake package: its
# headers and the three libraries the engine uses are looked up directly. The browser build
# has its own backend in platform/web/.
set(RECAST_SOURCE ${CMAKE_SOURCE_DIR}/platform/navigation/RecastNavigation.cpp)
if(EMSCRIPTEN)
    set_source_files_properties(${RECAST_SOURCE} PROPERTIES HEADER_FILE_ONLY ON)
    return()
endif()
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
    find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
    list(APPEND RECAST_LIBRARIES ${RECAST_${lib}_LIBRARY})
endforeach()
set_source_files_properties(${RECAST_SOURCE} PROPERTIES INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
target_link_libraries(bonepit_platform PRIVATE ${RECAST_LIBRARIES})
