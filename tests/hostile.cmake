# Hostile input, faults and load: the GEDCOM invariant checker as a program, the fuzz corpus
# replay, the end-to-end fault table and the load runs.

add_executable(ged_invariants
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/ged_invariants.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/gedcom_invariants.cpp)
target_include_directories(ged_invariants PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
# A tool, not a subject: optimized and without the sanitizers of the build, so that checking a
# million-person file in the sanitizer build takes seconds.
foreach(property COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(options ged_invariants ${property})
  if(options)
    list(FILTER options EXCLUDE REGEX "sanitize")
    set_target_properties(ged_invariants PROPERTIES ${property} "${options}")
  endif()
endforeach()
target_compile_options(ged_invariants PRIVATE -O2)

# The fuzz targets' checks, for the corpus replay in the test binary.
target_sources(rowkin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_checks.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_support.cpp)
target_include_directories(rowkin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The fault table: the built program under missing and hostile files, a file-size limit,
# signals in a pseudo-terminal and an input that changes between the passes.
set(fault_table_options)
if(ROWKIN_ASAN)
  set(fault_table_options --sanitized)
endif()
# Two entries: the rows that act on a running program (CI runs them again and again, idle and
# under load) and the rest.
foreach(rows still driving)
  add_test(NAME fault_table.${rows}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/faults/fault_table.py
            --rowkin $<TARGET_FILE:rowkin> --checker $<TARGET_FILE:ged_invariants>
            --rows ${rows} ${fault_table_options})
  set_tests_properties(fault_table.${rows} PROPERTIES TIMEOUT 900 LABELS faults)
endforeach()

# Under load: a million people through the sanitizer build once, ten thousand under valgrind's
# memcheck (which cannot run a sanitized program) in the plain build.
if(ROWKIN_ASAN)
  add_test(NAME load_asan_1m
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/load/load_run.py
            --rowkin $<TARGET_FILE:rowkin> --checker $<TARGET_FILE:ged_invariants>
            --people 1000000)
  set_tests_properties(load_asan_1m PROPERTIES TIMEOUT 900 LABELS load)
else()
  add_test(NAME load_valgrind_10k
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/load/load_run.py
            --rowkin $<TARGET_FILE:rowkin> --checker $<TARGET_FILE:ged_invariants>
            --people 10000 --valgrind)
  set_tests_properties(load_valgrind_10k PROPERTIES TIMEOUT 900 LABELS load SKIP_RETURN_CODE 77)
endif()
