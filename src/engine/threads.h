// Starting the program's helper threads: with every signal held back from them, and with a way
// back when the system gives no thread.
#pragma once

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <new>
#include <system_error>
#include <thread>
#include <utility>

// While it lives, the calling thread blocks every signal, so that threads started meanwhile
// inherit a mask that keeps signals away from them: an interrupt must reach the thread that
// keeps the console (and may be waiting in a read for a key).
#if defined(_WIN32)
// Windows has no signals to hold back: the console's control events come on a thread of their
// own.
class SignalsHeldBack {
public:
    SignalsHeldBack() {}
};
#else
class SignalsHeldBack {
public:
    SignalsHeldBack() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &Saved);
    }
    ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t Saved;
};
#endif

// Runs `body` on a new thread, put into *thread, that receives no signals. False when the
// system could start no thread, or had no memory for one: the caller then does the work
// itself. The body must let no exception out (an escaped one ends the program).
template <typename Body>
bool StartHelperThread(std::thread* thread, Body&& body) {
    try {
        SignalsHeldBack held;
        *thread = std::thread(std::forward<Body>(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
