# Hostile input, faults and load: the GEDCOM invariant checker as a program, the fuzz corpus
# replay, the end-to-end fault table and the load runs.

add_executable(ged_invariants
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/ged_invariants.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/gedcom_invariants.cpp)
target_include_directories(ged_invariants PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)

# The fuzz targets' checks, for the corpus replay in the test binary.
target_sources(rowkin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_checks.cpp)
target_include_directories(rowkin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The fault table: the built program under missing and hostile files, a file-size limit,
# signals in a pseudo-terminal and an input that changes between the passes.
add_test(NAME fault_table
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/faults/fault_table.py
          --rowkin $<TARGET_FILE:rowkin> --checker $<TARGET_FILE:ged_invariants>)
set_tests_properties(fault_table PROPERTIES TIMEOUT 900 LABELS faults)
