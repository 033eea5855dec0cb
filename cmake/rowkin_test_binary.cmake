# rowkin_test_binary(SOURCES...): the one GoogleTest binary of a build, rowkin_tests, made of
# the given test files and helpers; the helpers' headers are in tests/support/.
function(rowkin_test_binary)
  add_executable(rowkin_tests ${ARGN})
  target_include_directories(rowkin_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(rowkin_tests PRIVATE rowkin_core GTest::gtest GTest::gtest_main)
  target_compile_definitions(rowkin_tests PRIVATE
    ROWKIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ROWKIN_BINARY="$<TARGET_FILE:rowkin>")
  add_dependencies(rowkin_tests rowkin)
endfunction()
