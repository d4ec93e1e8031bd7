# The window backend's own tests: its pure parts (key mapping, type-ahead,
# letterbox, colours, display check), which need no display.
if(TARGET platform_window)
  set(window_test_sources
    window/child_process_test.cpp
    window/colours_test.cpp
    window/display_check_test.cpp
    window/frame_log_test.cpp
    window/gamepad_test.cpp
    window/geometry_test.cpp
    window/keymap_test.cpp
    window/magnify_test.cpp
    window/notices_test.cpp
    window/pacing_test.cpp
    window/play_argument_test.cpp
    window/playback_test.cpp
    window/title_test.cpp
    window/user_files_test.cpp
    window/window_file_test.cpp
    window/window_place_test.cpp
  )
  require_listed(window/ ${window_test_sources})
  # The Windows program's reading of its command line is plain C++, held
  # to its rules here.
  add_executable(window-tests ${window_test_sources} ${PROJECT_SOURCE_DIR}/src/platform/win32/play_argument.cpp)
  target_include_directories(window-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(window-tests PRIVATE platform_window test_picture_files GTest::gtest GTest::gtest_main)
  gtest_discover_tests(window-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
