// The end of a program in which an exception escaped on some thread, shared by the consoles'
// terminate handlers once they have put the console back.
#pragma once

// Removes every temporary file of the run. Out of memory ends the program as the run would end
// it, with its message (written to `textFd`) and status 1; anything else aborts.
[[noreturn]] void EndAfterEscapedException(int textFd);
