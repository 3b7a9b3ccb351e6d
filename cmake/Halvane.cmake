# One static library per src folder; every .cpp under the folder belongs to it,
# but for those in the subfolders named after EXCLUDE, which the caller
# builds in its own way.
function(halvane_library name)
  cmake_parse_arguments(L "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  foreach(sub ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${name}/${sub}/")
  endforeach()
  if(srcs)
    add_library(halvane_${name} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(halvane_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(halvane_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  if(L_UNPARSED_ARGUMENTS)
    target_link_libraries(halvane_${name} ${scope} ${L_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# GoogleTest programs for one tests/ folder: the tests directly in it form
# test_<folder> (label unit); each subfolder <sub> forms test_<folder>_<sub>
# labelled <sub> (gl: needs a display and OpenGL; audio: needs OpenAL; slow).
# Discovery runs at test time, so the build needs no display.
function(halvane_test_suite name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  halvane_test_program(test_${name} unit "${srcs}" "${T_LIBS}")
  file(GLOB subs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*)
  foreach(sub ${subs})
    if(IS_DIRECTORY ${sub})
      get_filename_component(label ${sub} NAME)
      file(GLOB_RECURSE subsrcs CONFIGURE_DEPENDS ${sub}/*.cpp)
      halvane_test_program(test_${name}_${label} ${label} "${subsrcs}" "${T_LIBS}")
    endif()
  endforeach()
endfunction()

function(halvane_test_program target label srcs libs)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${libs} halvane_testsupport GTest::gtest_main)
  # Tests build fast and still debug well; the libraries under test keep the
  # build type's optimisation.
  target_compile_options(${target} PRIVATE -Og)
  # Each test's time limit comes from its label (tests/CMakeLists.txt). The
  # discovered tests exist only at test time, past the checks of the
  # configuration: CTest.EveryTestHasATimeLimitAndALabel reads their limits
  # from CTest's own listing.
  set(timeout ${HALVANE_TEST_TIMEOUT_${label}})
  if(NOT timeout)
    message(FATAL_ERROR "No time limit for the tests labelled ${label}: set HALVANE_TEST_TIMEOUT_${label}")
  endif()
  set_property(GLOBAL APPEND PROPERTY HALVANE_LIMITED_TEST_PROGRAMS ${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${label}"
               TIMEOUT ${timeout}
               ENVIRONMENT "HALVANE_FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
               # a second variable in ENVIRONMENT would be split off by the
               # discovery script, so it goes through the modification list
               ENVIRONMENT_MODIFICATION "HALVANE_BUNDLE=set:${HALVANE_BUNDLE}")
  # The whole program once more in a shuffled order, so that a test that
  # leans on another's leftovers shows up. An e2e test shares nothing with
  # another (each has its own X server, program and home folder), so a second
  # run of those would only add minutes.
  if(label STREQUAL "e2e")
    return()
  endif()
  # Its order comes from HALVANE_SHUFFLE_SEED, so a run repeats as the other
  # randomised tests do; 0 gives a new order each run (GoogleTest prints it).
  add_test(NAME ${target}.Shuffled COMMAND ${target} --gtest_shuffle --gtest_random_seed=${HALVANE_SHUFFLE_SEED}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${target}.Shuffled PROPERTIES
    LABELS "${label}"
    TIMEOUT ${HALVANE_WHOLE_PROGRAM_TIMEOUT}
    ENVIRONMENT "HALVANE_FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures;HALVANE_BUNDLE=${HALVANE_BUNDLE}")
endfunction()

# Every test of the calling folder has a time limit, or the configuration
# fails: one without would have CTest's own, 10,000,000 s, and a test that
# blocks would hold a run for good. A test added by hand (add_test) needs
# its LABELS and a TIMEOUT (its label's HALVANE_TEST_TIMEOUT_<label>); the
# GoogleTest programs get theirs from their label in halvane_test_program,
# and a program whose tests are discovered any other way fails here too.
# Called at the end of each folder that adds tests.
function(halvane_check_test_limits)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} TIMEOUT timeout)
    get_test_property(${test} LABELS labels)
    if(NOT timeout OR NOT labels)
      message(FATAL_ERROR "The test ${test} has no time limit or no label: give it LABELS and TIMEOUT "
                          "(HALVANE_TEST_TIMEOUT_<label> for its label)")
    endif()
  endforeach()
  get_property(limited GLOBAL PROPERTY HALVANE_LIMITED_TEST_PROGRAMS)
  get_property(discovered DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  foreach(file ${discovered})
    set(program "")
    if(file MATCHES "/([^/]+)\\[1\\]_include\\.cmake$")
      set(program ${CMAKE_MATCH_1})
    endif()
    if(NOT program OR NOT program IN_LIST limited)
      message(FATAL_ERROR "The tests of ${file} are discovered outside halvane_test_program, without the time "
                          "limit of a label: add the program with halvane_test_suite")
    endif()
  endforeach()
endfunction()
