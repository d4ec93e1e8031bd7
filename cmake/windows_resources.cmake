# A Windows program's resources (src/platform/win32/resources.rc.in): the
# icon that the native build drew (SPRITEDEMO_WINDOWS_ICON), the version
# resource with the project's version and DESCRIPTION, and the manifest
# (utf8.manifest: the code page, DPI awareness and Common Controls 6); and
# windows_console_program, a console program's sources and resources.
set(SPRITEDEMO_WINDOWS_ICON "" CACHE FILEPATH "spritedemo.ico drawn by a native build (make-pictures --windows-icon)")

function(windows_resources target description)
  if(NOT EXISTS "${SPRITEDEMO_WINDOWS_ICON}")
    message(FATAL_ERROR "The Windows icon '${SPRITEDEMO_WINDOWS_ICON}' is missing: build the target demo_icons "
                        "natively and pass -DSPRITEDEMO_WINDOWS_ICON=<native build>/icons/spritedemo.ico")
  endif()
  set(program ${target})
  set(manifest ${PROJECT_SOURCE_DIR}/src/platform/win32/utf8.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/platform/win32/resources.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres does not see what the .rc names: a new icon or manifest rebuilds it.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${SPRITEDEMO_WINDOWS_ICON} ${manifest})
endfunction()

# A console program's: its UTF-8 messages shown as they are (the console's
# code page), and its resources.
function(windows_console_program target description)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/win32/console_utf8.cpp
                                   ${PROJECT_SOURCE_DIR}/src/platform/win32/code_page.cpp)
  windows_resources(${target} "${description}")
endfunction()
