# Read by ctest after the guide sessions are discovered: each session also
# carries the label of its topic, so that one topic's tests (ctest -L loops,
# ./check loops) include the sample sessions of that topic's guide.
foreach(kind native wine)
    foreach(test IN LISTS guides_programs_${kind})
        if(test MATCHES "/([a-z]+)_line[0-9]+_")
            set_tests_properties("${test}" PROPERTIES LABELS "${kind};guides;${CMAKE_MATCH_1}")
        endif()
    endforeach()
endforeach()
