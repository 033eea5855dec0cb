# The address-space sweep (tests/faults/memory_sweep.py): the built program under fifty
# RLIMIT_AS sizes from far too little to enough, each ending in a conversion or the clean
# out-of-memory failure, never a crash or a temporary file left. A sanitizer's runtime cannot
# start under such limits, so only the plain build runs it. The sweep begins at 2 MB: below
# about the program's own size the dynamic loader itself dies of a signal before rowkin runs.
if(ROWKIN_SANITIZE_KIND MATCHES "^(off|false|no|0|)$")
  add_test(NAME memory_sweep
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/faults/memory_sweep.py
            --rowkin $<TARGET_FILE:rowkin> --checker $<TARGET_FILE:ged_invariants>
            --low-kb 2048)
  set_tests_properties(memory_sweep PROPERTIES TIMEOUT 300 LABELS faults)
endif()
