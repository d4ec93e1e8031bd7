# The window program with SDL's virtual pads (virtual_pads.cpp), for the
# proofs of gamepads: natively under Xvfb, and the Windows build under Wine,
# whose own joystick layer has no pads to offer. Not installed or shipped.
find_package(Threads REQUIRED)
add_executable(spritedemo-virtual-pads ${PROJECT_SOURCE_DIR}/src/app/main.cpp ${CMAKE_CURRENT_LIST_DIR}/virtual_pads.cpp
                                       $<TARGET_OBJECTS:spritedemo_startup>)
target_link_libraries(spritedemo-virtual-pads PRIVATE spritecore platform_window standard_streams Threads::Threads)
