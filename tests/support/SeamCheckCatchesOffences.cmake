# Runs the platform seam check over a small tree of its own and requires it
# to name exactly the includes it bans: the system headers the platform
# wraps, included from outside the back end allowed to wrap each.
# Run as: cmake -DROOT=<source dir> -DWORK=<scratch folder> -P <this file>.
set(cases
    # file                                 include                  banned
    "src/frontend/Sdl.cpp|SDL2/SDL.h|yes"
    "src/foundation/Unistd.cpp|unistd.h|yes"
    "src/frontend/Xlib.cpp|X11/Xlib.h|yes"
    "src/frontend/Xres.cpp|X11/extensions/XRes.h|yes"
    "src/graphics/Glx.cpp|GL/glx.h|yes"
    "src/graphics/Gl.cpp|GL/gl.h|no"
    "src/shell/Poll.cpp|poll.h|yes"
    "src/graphics/Fonts.cpp|fontconfig/fontconfig.h|yes"
    "src/platform/Interface.h|X11/Xlib.h|yes"
    "src/platform/posix/Display.cpp|X11/Xlib.h|yes"
    "src/platform/posix/Wait.cpp|poll.h|no"
    "src/platform/sdl/Fonts.cpp|fontconfig/fontconfig.h|yes"
    "src/platform/sdl/Xlib.cpp|X11/Xlib.h|no"
    "src/platform/sdl/Glx.cpp|GL/glx.h|no"
    "src/platform/sdl/Poll.cpp|poll.h|no"
    "src/platform/sdl/Sdl.cpp|SDL2/SDL.h|no"
    "src/platform/fontconfig/Fonts.cpp|fontconfig/fontconfig.h|no"
    "src/platform/fontconfig/Poll.cpp|poll.h|yes"
    "tools/assetgen/Display.cpp|X11/Xlib.h|yes")
file(REMOVE_RECURSE ${WORK})
set(expected "")
foreach(c ${cases})
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 file)
  list(GET c 1 header)
  list(GET c 2 banned)
  file(WRITE ${WORK}/${file} "#include <${header}>\n")
  if(banned)
    list(APPEND expected "${file}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${ROOT}/cmake/CheckPlatformSeam.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${WORK})
string(REGEX MATCHALL "(src|tools)/[^:\n]+: #include" found "${out}")
list(TRANSFORM found REPLACE ": #include$" "")
list(SORT found)
list(SORT expected)
if(result EQUAL 0 OR NOT found STREQUAL expected)
  message(FATAL_ERROR "The seam check named the wrong includes (status ${result}).\n"
                      "Expected: ${expected}\nNamed: ${found}\nIts output:\n${out}")
endif()
list(LENGTH expected count)
message(STATUS "The seam check named each of the ${count} banned includes and none of the others")
