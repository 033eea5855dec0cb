/*
 * Cleans up before either ending, then rethrows the current exception to learn its type, which
 * decides between message and abort.
 */
#include "console/last_resort.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "engine/atomic_file.h"
#include "engine/file_io.h"

void EndAfterEscapedException(int textFd) {
    EmergencyCleanup();
    bool memory = false;
    if (std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
            memory = true;
        } catch (...) {
        }
    }
    // With no current exception the flag stays false, so that case aborts too.
    if (!memory) std::abort();
    static const char kMessage[] =
        "\n\n*** ERROR: Memory Allocation Failure\n\n"
        "\n*** ASCII to GEDCOM conversion failed: no output file was written\n";
    WriteAll(textFd, kMessage, sizeof kMessage - 1);
    // Runs no static destructors or atexit handlers.
    std::_Exit(1);
}
