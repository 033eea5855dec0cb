# The converter's output (and console) for a fixed synthetic population and an awkward input,
# each in two variants, must keep the digests committed in bench/checksums.txt: speed work may
# not change a byte of the result.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME output_unchanged
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/bench/check_output.py
    --rowkin $<TARGET_FILE:rowkin> --people 2000 --edge 3000 --seed 1)
