# The capture tool: its output library in the test program, and the built
# spritedemo-capture run end to end by the tests in capture_run_test.cpp.
target_link_libraries(spritedemo-tests PRIVATE capture_output)
target_compile_definitions(spritedemo-tests PRIVATE SPRITEDEMO_CAPTURE="$<TARGET_FILE:spritedemo-capture>")
add_dependencies(spritedemo-tests spritedemo-capture)
