# Whole-program checks that run outside the test program: the real window
# under Xvfb, driven by xdotool and held against the capture tool. (The
# PCX fuzzer is a clang build of its own: tests/proof/fuzz.sh.)

# window_proof(NAME SCRIPT TIMEOUT [PROGRAM TARGET]): the test window.NAME,
# proof/SCRIPT run on TARGET (spritedemo unless named), the capture tool and
# the pictures; it is skipped where Xvfb, xdotool or import are missing.
function(window_proof name script timeout)
  cmake_parse_arguments(PARSE_ARGV 3 proof "" "PROGRAM" "")
  if(NOT proof_PROGRAM)
    set(proof_PROGRAM spritedemo)
  endif()
  add_test(NAME window.${name}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/proof/${script}
                   $<TARGET_FILE:${proof_PROGRAM}> $<TARGET_FILE:spritedemo-capture> ${CMAKE_BINARY_DIR}/pictures)
  set_tests_properties(window.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${timeout})
endfunction()

if(TARGET spritedemo AND TARGET spritedemo-capture)
  window_proof(RealKeysUnderXvfb window_test.py 300)
  # The same window where things go wrong around it: the X server ending,
  # each other way it is ended while recording, a huge resize, quick
  # Alt+Enter, its place over many starts and through full screen (with and
  # without a window manager), an unusable video driver, closed standard
  # streams.
  window_proof(FaultsUnderXvfb window_faults_test.py 600)
  # What the window keeps: screenshots and a recording held against the
  # capture tool, frame for frame, and the remembered window.
  window_proof(KeepsWhatWasSeen window_keep_test.py 300)
  # A recording played back live, frame for frame as the capture tool
  # replays it, and the notices and key card drawn over the picture.
  window_proof(PlaysBackAndShowsNotices window_play_test.py 300)
  # Time travel: a playback opened at a frame, stepped, taken back and
  # played on, frame for frame as the capture tool replays it; a live
  # session taken back and recorded on.
  window_proof(TravelsInTime window_travel_test.py 300)
  # Clips to share: a recording's GIF made by Shift+F9, the capture tool's
  # of it; the screenshot at 4:3 beside the exact one.
  window_proof(MakesClips window_clips_test.py 300)
endif()
# The spritedemo command in the build tree's installed layout: its command
# line, the folder it starts the program in, and what refuses to start it.
if(TARGET stage)
  add_test(NAME launcher.CommandLineAndFolders
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/proof/launcher_test.py
                   ${CMAKE_BINARY_DIR}/stage $<TARGET_FILE:spritedemo>)
  set_tests_properties(launcher.CommandLineAndFolders PROPERTIES TIMEOUT 120)
endif()
# Every key and option where a player looks for it: --help, the manual
# pages, the page's help and the player's guide, and spritedemo-pictures'
# options in its manual page.
if(TARGET stage)
  add_test(NAME docs.EveryKeyAndOptionWhereItIsLookedFor
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/proof/documented_keys_test.py
                   $<TARGET_FILE:spritedemo-launcher> $<TARGET_FILE:spritedemo-capture> ${PROJECT_SOURCE_DIR}
                   $<TARGET_FILE:spritedemo-pictures>)
  set_tests_properties(docs.EveryKeyAndOptionWhereItIsLookedFor PROPERTIES TIMEOUT 60)
endif()
# The pictures of the README and docs/ show this tree: the capture tool's
# made again the same, the page's photographs made from the page as it is
# (scripts/media-record.py). It checks documents, so once is enough.
if(TARGET spritedemo-capture AND NOT SPRITEDEMO_SANITIZE)
  add_test(NAME docs.PicturesShowThisBuild
           COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/media-record.py check ${PROJECT_SOURCE_DIR}
                   $<TARGET_FILE:spritedemo-capture> ${CMAKE_BINARY_DIR}/pictures)
  set_tests_properties(docs.PicturesShowThisBuild PROPERTIES TIMEOUT 120)
endif()
# docs/layout.md names every folder of the tree and nothing that is not there.
if(NOT SPRITEDEMO_SANITIZE)
  add_test(NAME docs.LayoutNamesEveryFolder
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/proof/layout_test.py ${PROJECT_SOURCE_DIR})
  set_tests_properties(docs.LayoutNamesEveryFolder PROPERTIES TIMEOUT 60)
endif()
# -Werror in the presets' builds, and not in a plain one: a packager's
# build with a newer compiler must not fail on a warning new to it.
if(SPRITEDEMO_WERROR AND NOT SPRITEDEMO_SANITIZE)
  add_test(NAME build.WarningsAreErrorsOnlyInThePresets
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/proof/warning_flags_test.py
                   ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(build.WarningsAreErrorsOnlyInThePresets PROPERTIES TIMEOUT 120)
endif()
# The web server, against 127.0.0.1: what it serves and how it holds up
# under idle and half-sent connections. It builds nothing, so once is enough.
if(NOT SPRITEDEMO_SANITIZE)
  add_test(NAME web.ServerUnderHostileClients
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/proof/serve_web_test.py
                   ${PROJECT_SOURCE_DIR}/scripts/serve-web.py)
  set_tests_properties(web.ServerUnderHostileClients PROPERTIES TIMEOUT 300)
endif()

# Two pictures of the install test's own, for the installed spritedemo to
# show in place of the demo's (tests/proof/install_test.py, run by ./test).
add_executable(own-pictures proof/own_pictures.cpp)
target_link_libraries(own-pictures PRIVATE pcx_encode)
# The window with gamepads: SDL's virtual pads, plugged in, pressed, held
# and unplugged by the test through a build of the program of its own.
if(TARGET spritedemo AND TARGET spritedemo-capture)
  include(${CMAKE_CURRENT_SOURCE_DIR}/proof/virtual_pads.cmake)
  window_proof(GamepadsUnderXvfb window_pads_test.py 300 PROGRAM spritedemo-virtual-pads)
endif()
