# The converter's output for a fixed synthetic population (both variants) must keep the digest
# committed in bench/checksums.txt: speed work may not change a byte of the result.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME output_unchanged
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/bench/check_output.py
    --rowkin $<TARGET_FILE:rowkin> --people 2000 --seed 1)
