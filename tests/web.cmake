# The web backend's plain parts (key map, colours), natively. The
# page itself is tested in Chromium by tests/web/browser.test.mjs, which
# scripts/web.sh runs.
add_executable(web-tests web/keymap_test.cpp web/canvas_test.cpp)
target_link_libraries(web-tests PRIVATE platform_web_keys GTest::gtest GTest::gtest_main)
gtest_discover_tests(web-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
