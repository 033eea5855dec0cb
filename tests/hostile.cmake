# Hostile input, faults and load: the GEDCOM invariant checker as a program, the fuzz corpus
# replay, the end-to-end fault table and the load runs.

add_executable(ged_invariants
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/ged_invariants.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/gedcom_invariants.cpp)
target_include_directories(ged_invariants PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)

# The fuzz targets' checks, for the corpus replay in the test binary.
target_sources(rowkin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_checks.cpp)
target_include_directories(rowkin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
