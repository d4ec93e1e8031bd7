# The window backend's own tests: its pure parts (key mapping, type-ahead,
# letterbox, colours, display check), which need no display.
if(TARGET platform_window)
  file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*_test.cpp)
  # The Windows program's reading of its command line is plain C++, held
  # to its rules here.
  add_executable(window-tests ${window_test_sources} ${PROJECT_SOURCE_DIR}/src/platform/win32/play_argument.cpp)
  target_include_directories(window-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(window-tests PRIVATE platform_window GTest::gtest GTest::gtest_main)
  gtest_discover_tests(window-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
