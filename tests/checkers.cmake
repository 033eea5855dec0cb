# Third-party GEDCOM readers check converted files: every example (examples/NAME.txt with
# examples/NAME.DSC) and a few generated inputs, one CTest entry each. The readers are run by
# the ged-check-* scripts outside the repository; without them each entry reports SKIPPED.
set(ROWKIN_CHECKERS_DIR "${PROJECT_SOURCE_DIR}/../shared/checkers"
    CACHE PATH "Directory that holds ged-check-all")

find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "python3 not found: the checker tests are left out")
  return()
endif()

set(ROWKIN_CHECK ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/run_checkers.py
    --rowkin $<TARGET_FILE:rowkin> --checkers ${ROWKIN_CHECKERS_DIR})
set(ROWKIN_CHECKER_TESTS)

file(GLOB ROWKIN_EXAMPLE_FILES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/examples/*.txt ${PROJECT_SOURCE_DIR}/examples/*.DSC)
foreach(file ${ROWKIN_EXAMPLE_FILES})
  if(file MATCHES "\\.txt$")
    get_filename_component(name ${file} NAME_WLE)
    if(EXISTS ${PROJECT_SOURCE_DIR}/examples/${name}.DSC)
      add_test(NAME checkers.example.${name}
               COMMAND ${ROWKIN_CHECK} example ${PROJECT_SOURCE_DIR}/examples/${name})
      list(APPEND ROWKIN_CHECKER_TESTS checkers.example.${name})
    endif()
  endif()
endforeach()

foreach(kind multiple-marriages one-parent-lines parents-without-lines long-notes at-in-values
             utf8-names)
  add_test(NAME checkers.generated.${kind} COMMAND ${ROWKIN_CHECK} generated ${kind})
  list(APPEND ROWKIN_CHECKER_TESTS checkers.generated.${kind})
endforeach()

foreach(population 1000 1000/utf8)
  string(REPLACE "/" "-" name ${population})
  add_test(NAME checkers.population.${name} COMMAND ${ROWKIN_CHECK} population ${population})
  list(APPEND ROWKIN_CHECKER_TESTS checkers.population.${name})
endforeach()

set_tests_properties(${ROWKIN_CHECKER_TESTS} PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS checkers)

# A register of 100,000 people: the readers take a quarter of an hour over it (Gramps on one
# thread), so it is labelled slow and skipped unless ROWKIN_SLOW_TESTS is set in the
# environment (`ROWKIN_SLOW_TESTS=1 ctest -L slow`); the checkers' own time limits grow with the
# file.
add_test(NAME checkers.population.100000
         COMMAND ${ROWKIN_CHECK} --slow population 100000)
set_tests_properties(checkers.population.100000 PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 3600 LABELS "checkers;slow")
