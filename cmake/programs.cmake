# add_program(name): builds the program from name.cpp in the calling folder.
# Every program lands in bin/ of the build tree and is listed in the global
# property COURSE_PROGRAMS as topic/name.
function(add_program name)
    add_executable(${name} ${name}.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME topic)
    set_property(GLOBAL APPEND PROPERTY COURSE_PROGRAMS ${topic}/${name})
endfunction()
