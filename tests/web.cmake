# The web backend's plain parts (key map, colours, PNG and GIF writers), natively.
# The page itself is tested in Chromium by tests/web/browser.test.mjs, which
# scripts/web.sh runs.
set(web_test_sources
  web/canvas_test.cpp
  web/gamepad_test.cpp
  web/keymap_test.cpp
)
require_listed(web/ ${web_test_sources} web/frame_png_test.cpp web/frame_gif_test.cpp)
add_executable(web-tests ${web_test_sources})
target_include_directories(web-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(web-tests PRIVATE platform_web_keys GTest::gtest GTest::gtest_main)
# The PNG and GIF writers are held to the capture tool's, and both are read
# back by libspng and giflib, where the capture tool is built.
if(TARGET capture_output)
  target_sources(web-tests PRIVATE web/frame_png_test.cpp web/frame_gif_test.cpp)
  target_link_libraries(web-tests PRIVATE capture_output test_picture_files)
endif()
gtest_discover_tests(web-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
