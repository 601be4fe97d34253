# Sound. The sources under platform/audio/ are part of bonepit_platform (its glob takes them);
# this adds the OpenAL backend when OpenAL is there. Without it the game still builds and runs
# with the null sound service.

find_package(OpenAL)
if(OpenAL_FOUND)
    target_link_libraries(bonepit_platform PUBLIC OpenAL::OpenAL)
    target_compile_definitions(bonepit_platform PUBLIC BONEPIT_HAVE_OPENAL=1)
else()
    message(WARNING "OpenAL not found (Debian: libopenal-dev); sound will be off")
endif()
