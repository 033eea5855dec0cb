# The built program in a real pseudo-terminal: counter, pause, ESC, Ctrl-C, terminal restored.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME console_posix_pty
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/console_posix_pty.py
                 $<TARGET_FILE:rowkin>)
set_tests_properties(console_posix_pty PROPERTIES TIMEOUT 120)
