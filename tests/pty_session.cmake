# The built program in a real pseudo-terminal: counter, pause, ESC, Ctrl-C, terminal restored.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME pty_session
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/pty_session.py
                 $<TARGET_FILE:rowkin>)
set_tests_properties(pty_session PROPERTIES TIMEOUT 120)
