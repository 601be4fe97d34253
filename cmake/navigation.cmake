# Navigation on Debian's Recast/Detour (librecast-dev), which ships no CMake package: its
# headers and the three libraries the engine uses are looked up directly.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
    find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
    list(APPEND RECAST_LIBRARIES ${RECAST_${lib}_LIBRARY})
endforeach()
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/navigation/RecastNavigation.cpp
    PROPERTIES INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
target_link_libraries(bonepit_platform PRIVATE ${RECAST_LIBRARIES})
