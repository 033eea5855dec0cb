# The manual page renders without warnings, and `cmake --install` puts it beside the program.
find_program(ROWKIN_GROFF groff)
if(ROWKIN_GROFF)
  add_test(NAME manpage_renders_cleanly
    COMMAND sh -c "out=$(\"$0\" -man -ww -z \"$1\" 2>&1); test -z \"$out\" || { echo \"$out\"; exit 1; }"
            ${ROWKIN_GROFF} ${PROJECT_SOURCE_DIR}/docs/rowkin.1)
endif()
set(ROWKIN_INSTALL_CHECK ${CMAKE_CURRENT_BINARY_DIR}/install-check)
add_test(NAME install_puts_program_and_manual_in_place
  COMMAND sh -c "rm -rf \"$1\" && \"$0\" --install \"$2\" --prefix \"$1\" >/dev/null && test -x \"$1/bin/rowkin\" && test -f \"$1/share/man/man1/rowkin.1\""
          ${CMAKE_COMMAND} ${ROWKIN_INSTALL_CHECK} ${PROJECT_BINARY_DIR})
