#include "console/console_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <sched.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <thread>

#include "console/last_resort.h"
#include "console/native_console.h"
#include "engine/atomic_file.h"
#include "engine/file_io.h"
#include "engine/threads.h"

namespace {

constexpr std::int64_t kFlushIntervalNs = 50'000'000;  // 50 ms
constexpr std::int64_t kPollIntervalNs = 5'000'000;    // 5 ms
constexpr int kEscapeWaitMs = 50;

// Every interrupt since the start; never taken back, so that the second one always ends the
// program, however far the abort of the first one has gone.
// Counted by the thread that takes the interrupts (see StartInterruptThread), read by the main
// thread.
std::atomic<int> interrupts{0};
int interruptsTaken = 0;            // of those, the ones the program has acted on
volatile sig_atomic_t resumed = 0;  // the program was stopped and has been continued
// A byte is written here at every interrupt, so that a wait for a key cannot miss one that
// comes between its look at the count and the start of the wait.
int wakeFds[2] = {-1, -1};
std::atomic<int> restoreTerminal{0};
struct termios savedTerminal;
int terminalFd = -1;
int textFd = 1;  // where the last resort's message goes

// The coarse clock is enough for intervals of 5 and 50 ms and costs a fraction of the exact
// one, which matters as the counter is rewritten every ten lines.
std::int64_t NowNs() {
    struct timespec ts;
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
#else
    clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool InterruptWaiting() {
    return interrupts != interruptsTaken;
}

// The interrupts are taken by a thread of their own that does nothing else, so that each one
// is counted the moment it comes: the main thread, held back in the system (waiting for memory
// the worker threads are faulting in, a long read), would take a signal only once that call
// returns, and a second signal of the same kind that comes meanwhile would merge with the first.
// The main thread holds them back, and the interrupt thread wakes it with kWakeSignal, whose
// handler does nothing, so that a call it waits in returns with EINTR as an interrupt's would.
constexpr int kWakeSignal = SIGURG;

// Wakes `thread` from a waiting call. The page for the browser has no threads and no
// pthread_kill: there the interrupt thread never starts, and nothing is to be woken.
void WakeThread(pthread_t thread) {
#ifdef __EMSCRIPTEN__
    (void)thread;
#else
    pthread_kill(thread, kWakeSignal);
#endif
}
pthread_t mainThread;
std::atomic<bool> interruptThreadRuns{false};

void OnWake(int) {}

// The interrupts as the main thread holds them back.
sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, sig);
    return set;
}

// While a thread is held at a stop point the interrupt thread steps aside: the signals sent
// meanwhile are then taken by the held thread itself the moment it goes on, before it does
// anything else, which a test relies on.
std::atomic<bool> stepAside{false};
std::atomic<bool> steppedAside{false};
std::atomic<bool> stopTaking{false};
pthread_t interruptThread;
std::thread* interruptTaker = nullptr;

void TakeInterrupts() {
    // The interrupts come at any time; kWakeSignal only while the thread waits in sigsuspend,
    // which lets it in atomically, so that no wake is lost between a look at the flags and the
    // wait.
    sigset_t signals = InterruptSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    sigset_t taking;
    sigfillset(&taking);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, kWakeSignal}) sigdelset(&taking, sig);
    sigset_t aside;
    sigfillset(&aside);
    sigdelset(&aside, kWakeSignal);
    for (;;) {
        if (stopTaking) return;
        if (!stepAside) {
            sigsuspend(&taking);
            continue;
        }
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        steppedAside = true;
        while (stepAside && !stopTaking) sigsuspend(&aside);
        steppedAside = false;
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

void StartInterruptThread() {
#ifdef __EMSCRIPTEN__
    return;
#endif
    if (interruptThreadRuns) return;
    mainThread = pthread_self();
    struct sigaction wake;
    std::memset(&wake, 0, sizeof wake);
    wake.sa_handler = OnWake;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = 0;  // no SA_RESTART: the waiting call returns
    sigaction(kWakeSignal, &wake, nullptr);
    // Without memory or a thread to be had, the main thread takes them itself.
    std::unique_ptr<std::thread> taker(new (std::nothrow) std::thread());
    if (taker == nullptr || !StartHelperThread(taker.get(), TakeInterrupts)) return;
    interruptThread = taker->native_handle();
    interruptTaker = taker.release();
    stopTaking = false;
    interruptThreadRuns = true;
    sigset_t held = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

// Ends the interrupt thread as the console goes; the main thread takes the signals again.
void StopInterruptThread() {
    if (!interruptThreadRuns) return;
    interruptThreadRuns = false;
    stopTaking = true;
    WakeThread(interruptThread);
    interruptTaker->join();
    delete interruptTaker;
    interruptTaker = nullptr;
    sigset_t held = InterruptSignals();
    pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

}  // namespace

InterruptsHere::InterruptsHere() {
    if (!interruptThreadRuns) return;
    Moved = true;
    stepAside = true;
    while (!steppedAside) {
        WakeThread(interruptThread);
        sched_yield();
    }
    sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

InterruptsHere::~InterruptsHere() {
    if (!Moved) return;
    sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    stepAside = false;
    while (steppedAside) {
        WakeThread(interruptThread);
        sched_yield();
    }
}

namespace {

// The end a second interrupt makes: the terminal restored, the temporary files removed.
void EndAtOnce() {
    if (restoreTerminal) tcsetattr(terminalFd, TCSANOW, &savedTerminal);
    EmergencyCleanup();
    static const char kMessage[] = "\n*** Interrupted\n";
    ssize_t ignored = write(2, kMessage, sizeof kMessage - 1);
    (void)ignored;
    _exit(130);
}

// The first interrupt asks for a clean abort, which the pass loop carries out; a second one
// ends the program at once, with the terminal restored and no temporary file left behind.
void OnSignal(int) {
    interrupts.fetch_add(1);
    int saved = errno;
    if (wakeFds[1] >= 0) {
        ssize_t ignored = write(wakeFds[1], "!", 1);
        (void)ignored;
    }
    // The main thread, should it wait in a call (a read at a prompt, the open of a FIFO),
    // returns from it with EINTR and looks at the count.
    if (interruptThreadRuns) WakeThread(mainThread);
    errno = saved;
    if (interrupts < 2 || PostponeEndDuringRename()) return;
    EndAtOnce();
}

void OnContinue(int) {
    resumed = 1;
}

// Ctrl-\ ends the program as it always does, with a core dump where the system makes one, but
// not before the terminal is restored and the temporary files are removed.
void OnQuit(int) {
    if (restoreTerminal) tcsetattr(terminalFd, TCSANOW, &savedTerminal);
    EmergencyCleanup();
    signal(SIGQUIT, SIG_DFL);
    raise(SIGQUIT);
}

// The last resort, should an exception escape on any thread (the run catches running out of
// memory where it happens, and helper threads hand it back): the terminal restored and the
// temporary files removed as for a second interrupt; out of memory ends as the run would end
// it, with its message and status 1.
void OnTerminate() {
    if (restoreTerminal) tcsetattr(terminalFd, TCSANOW, &savedTerminal);
    EndAfterEscapedException(textFd);
}

void InstallHandlers() {
    std::set_terminate(OnTerminate);
    SetEndAfterRename(EndAtOnce);
    if (wakeFds[0] < 0 && pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds[0] = wakeFds[1] = -1;
    struct sigaction cont;
    std::memset(&cont, 0, sizeof cont);
    cont.sa_handler = OnContinue;
    sigemptyset(&cont.sa_mask);
    cont.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &cont, nullptr);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // One handler at a time: the count is not lost to an interrupt within an interrupt.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&sa.sa_mask, sig);
    sa.sa_flags = 0;  // no SA_RESTART: a waiting read returns, and the loop sees the interrupt
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sa.sa_handler = OnQuit;
    sigaction(SIGQUIT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    StartInterruptThread();
    // A file-size limit makes a write fail with EFBIG, which every writer reports ("File too
    // large") and cleans up after, instead of ending the program with no word.
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

namespace {

bool TakesCursorMoves(int fd) {
    const char* term = std::getenv("TERM");
    return isatty(fd) && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

}  // namespace

PosixConsole::PosixConsole(int inFd, int outFd, ConsoleClock clock)
    : InFd(inFd), OutFd(outFd), Clock(std::move(clock)) {
    Smart = TakesCursorMoves(outFd);
    textFd = outFd;
    Keyboard = isatty(inFd);
    ErrorOnScreen = Smart && isatty(2);
    if (Keyboard && tcgetattr(inFd, &Saved) != 0) Keyboard = false;
    InstallHandlers();
    LastFlushNs = Now();
}

std::int64_t PosixConsole::Now() const {
    return Clock ? Clock() : NowNs();
}

PosixConsole::~PosixConsole() {
    EndPass();
    Flush();
    StopInterruptThread();
}

void PosixConsole::WriteOut(const char* data, std::size_t size) {
    // A closed pipe or a vanished terminal: stay quiet from now on.
    if (!OutputGone && WriteAll(OutFd, data, size) != 0) OutputGone = true;
}

void PosixConsole::Flush() {
    if (!Out.empty()) WriteOut(Out.data(), Out.size());
    Out.clear();
    OverwritePending = false;
    LastFlushNs = Now();
}

void PosixConsole::TextToStandardError() {
    Flush();
    OutFd = 2;
    textFd = 2;
    Smart = TakesCursorMoves(OutFd);
}

void PosixConsole::PrintError(std::string_view text) {
    Flush();
    WriteAll(2, text.data(), text.size());
    // On the one screen the text moves the cursor as printed text does.
    if (ErrorOnScreen) Advance(text);
}

void PosixConsole::FlushIfDue() {
    if (Now() - LastFlushNs >= kFlushIntervalNs) Flush();
}

void PosixConsole::Advance(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            ++Row;
            Column = 0;
        } else if (c == '\r') {
            Column = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++Column;
        }
    }
}

// ESC [ count letter: a cursor move (the counter's rewrite makes many).
void PosixConsole::AppendEscape(int count, char letter) {
    char digits[16];
    int n = 0;
    auto value = static_cast<unsigned>(count);
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Out.append("\x1b[", 2);
    while (n > 0) Out.push_back(digits[--n]);
    Out.push_back(letter);
}

void PosixConsole::MoveCursor(int column, int row) {
    if (!Smart) return;
    MoveQueued = true;
    QueuedColumn = column;
    QueuedRow = row;
}

void PosixConsole::Print(std::string_view text) {
    if (!MoveQueued) {
        OverwritePending = false;
        Out.append(text);
        Advance(text);
        FlushIfDue();
        return;
    }
    MoveQueued = false;
    bool again = OverwritePending && OverwriteColumn == QueuedColumn && OverwriteRow == QueuedRow;
    if (again) {
        // The rewrite not yet shown is overwritten anyway: drop its text. Its cursor move
        // stays, as the same move from the same place would be made again.
        Out.resize(OverwriteTextStart);
    } else {
        OverwritePending = true;
        OverwriteStart = Out.size();
        OverwriteColumn = QueuedColumn;
        OverwriteRow = QueuedRow;
        BeforeColumn = Column;
        BeforeRow = Row;
        if (QueuedRow < Row) AppendEscape(Row - QueuedRow, 'A');
        Out.push_back('\r');
        if (QueuedColumn > 0) AppendEscape(QueuedColumn, 'C');
        OverwriteTextStart = Out.size();
    }
    Row = QueuedRow;
    Column = QueuedColumn;
    Out.append(text);
    Advance(text);
    FlushIfDue();
}

// What is printed waits in Out until the next flush is due. Asked at every counter mark, it
// reads the clock at every eighth question only: a rewrite is put off by some dozens of lines.
bool PosixConsole::TakeRewriteTurn() {
    if ((++ShowChecks & 7) != 0) return false;
    return Now() - LastFlushNs >= kFlushIntervalNs;
}

bool PosixConsole::ReadLine(std::string* line) {
    Flush();
    line->clear();
    for (;;) {
        char c;
        ssize_t n = read(InFd, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (InterruptWaiting() || HungUp) return false;
            continue;
        }
        if (n <= 0) {
            if (line->empty()) return false;
            break;
        }
        if (c == '\n') break;
        line->push_back(c);
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    Row += 1;  // the typed line's echo ended with a line feed
    Column = 0;
    return true;
}

void PosixConsole::BeginPass() {
    if (!Keyboard || RawMode) return;
    Raw = Saved;
    Raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    Raw.c_cc[VMIN] = 1;
    Raw.c_cc[VTIME] = 0;
    savedTerminal = Saved;
    terminalFd = InFd;
    restoreTerminal = 1;
    if (tcsetattr(InFd, TCSANOW, &Raw) == 0) RawMode = true;
}

void PosixConsole::EndPass() {
    if (!RawMode) return;
    tcsetattr(InFd, TCSANOW, &Saved);
    restoreTerminal = 0;
    RawMode = false;
}

bool PosixConsole::TakeInterrupt() {
    if (HungUp) return true;
    if (!InterruptWaiting()) return false;
    interruptsTaken = interrupts;
    return true;
}

bool PosixConsole::KeyPending() {
    if (InterruptWaiting() || HungUp) return true;
    if (!Keyboard) return false;
    if (KeyWaiting) return true;
    if (resumed) {
        Resumed();
    } else if (PollNow) {
        PollNow = false;
        LastPollNs = Now();
    } else {
        // Looking at the keyboard costs a system call, and even the clock costs more than a
        // line takes; a person notices no delay of a few ms.
        if ((++PollCount & 63) != 0) return false;
        std::int64_t now = Now();
        if (now - LastPollNs < kPollIntervalNs) return false;
        LastPollNs = now;
    }
    // Shows what was printed last, if it is due; with nothing waiting the clock of the flushes
    // is left alone, or a counter that is rewritten only when it would be shown could be
    // put off again and again.
    if (!Out.empty()) FlushIfDue();
    struct pollfd p = {InFd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
        // A hang-up or error means no key can come: treated as an interrupt.
        if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (p.revents & POLLIN) == 0) {
            HungUp = true;
        }
        KeyWaiting = true;
    }
    return KeyWaiting || HungUp;
}

// The calls before the next one that looks. Without a keyboard no call looks, but an
// interrupt is still found within as many calls as with one.
int PosixConsole::IdlePolls() {
    if (InterruptWaiting() || HungUp) return 0;
    if (!Keyboard) return 63;
    if (KeyWaiting || resumed || PollNow) return 0;
    return 63 - static_cast<int>(PollCount & 63);
}

void PosixConsole::SkipPolls(int count) {
    if (Keyboard) PollCount += static_cast<unsigned>(count);
}

// Back from a stop (Ctrl-Z and fg, or a debugger): whatever changed the terminal meanwhile,
// keys are read one at a time again, and the keyboard is looked at once, as keys typed during
// the stop wait.
void PosixConsole::Resumed() {
    resumed = 0;
    if (RawMode) tcsetattr(InFd, TCSANOW, &Raw);
    LastPollNs = Now();
}

int PosixConsole::ReadKey() {
    Flush();
    KeyWaiting = false;
    // Keys typed while this one was awaited are looked at by the next question, not 5 ms on.
    PollNow = true;
    for (;;) {
        if (TakeInterrupt()) return KEY_INTERRUPT;
        if (wakeFds[0] >= 0) {
            struct pollfd p[2] = {{InFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0) continue;
            if ((p[1].revents & POLLIN) != 0) {
                char drained[64];
                while (read(wakeFds[0], drained, sizeof drained) > 0) {
                }
            }
            if (p[0].revents == 0) continue;
        }
        unsigned char c;
        ssize_t n = read(InFd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return KEY_INTERRUPT;  // the keyboard is gone
        if (c != KEY_ESC) return c;
        // A lone ESC aborts; arrow and function keys send ESC and more bytes at once.
        struct pollfd p = {InFd, POLLIN, 0};
        if (poll(&p, 1, kEscapeWaitMs) <= 0 || (p.revents & POLLIN) == 0) return KEY_ESC;
        unsigned char rest[64];
        do {
            if (read(InFd, rest, sizeof rest) <= 0) break;
        } while (poll(&p, 1, 5) > 0 && (p.revents & POLLIN) != 0);
        return KEY_SEQUENCE;
    }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
