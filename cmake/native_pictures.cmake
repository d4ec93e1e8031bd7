# For a build that cannot run what it builds (a cross build, the WebAssembly
# build): the two pictures that a native build's make-pictures drew, in the
# folder SPRITEDEMO_PICTURES names. Sets out_var to their paths.
function(native_pictures out_var)
  set(SPRITEDEMO_PICTURES "" CACHE PATH "Folder holding obj16.pcx and obj16bg.pcx drawn by a native build")
  set(pictures ${SPRITEDEMO_PICTURES}/obj16.pcx ${SPRITEDEMO_PICTURES}/obj16bg.pcx)
  foreach(picture ${pictures})
    if(NOT EXISTS ${picture})
      message(FATAL_ERROR "${picture} is missing: build make-pictures natively first and pass its pictures "
                          "folder as -DSPRITEDEMO_PICTURES=<native build>/pictures")
    endif()
  endforeach()
  set(${out_var} ${pictures} PARENT_SCOPE)
endfunction()
