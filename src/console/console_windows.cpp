#include "console/console_windows.h"

#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

#include "common/windows_text.h"
#include "console/last_resort.h"
#include "console/native_console.h"
#include "engine/atomic_file.h"
#include "engine/file_io.h"

namespace {

constexpr ULONGLONG kRewriteIntervalMs = 50;
constexpr ULONGLONG kCloseGraceMs = 4000;

// Every interrupt since the start; never taken back, so that the second one always ends the
// program, however far the abort of the first one has gone.
std::atomic<int> interrupts{0};
int interruptsTaken = 0;  // of those, the ones the program has acted on (the main thread's)
// Set at every interrupt, so that a wait for a key wakes for one.
HANDLE wakeEvent = nullptr;
// The console input's mode to restore, while a pass has changed it.
std::atomic<bool> restoreMode{false};
HANDLE modeHandle = nullptr;
DWORD savedMode = 0;
int textFd = 1;  // where the last resort's message goes

void RestoreMode() {
    if (restoreMode) SetConsoleMode(modeHandle, savedMode);
}

void WriteStandardError(const char* text, std::size_t size) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(size), &written, nullptr);
}

// Ends the process at once, as _exit does: no other thread runs on.
[[noreturn]] void EndNow(UINT status) {
    TerminateProcess(GetCurrentProcess(), status);
    std::abort();
}

// Runs on a thread of its own. The first Ctrl-C or Ctrl-Break asks for a clean abort, which
// the pass loop carries out; a second one ends the program at once, with the console restored
// and no temporary file left behind. Closing the window counts as an interrupt too: the run
// gets the few seconds Windows allows to finish its abort, and should it not, its temporary
// files are removed before the system ends it.
BOOL WINAPI OnControl(DWORD event) {
    int count = ++interrupts;
    if (wakeEvent != nullptr) SetEvent(wakeEvent);
    bool closing =
        event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (closing) {
        Sleep(static_cast<DWORD>(kCloseGraceMs));
        RestoreMode();
        EmergencyCleanup();
        return TRUE;
    }
    if (count < 2) return TRUE;
    RestoreMode();
    EmergencyCleanup();
    static const char kMessage[] = "\n*** Interrupted\n";
    WriteStandardError(kMessage, sizeof kMessage - 1);
    EndNow(130);
}

// The last resort, should an exception escape on any thread: the console restored and the
// temporary files removed as for a second interrupt; out of memory ends as the run would end
// it, with its message and status 1.
void OnTerminate() {
    RestoreMode();
    EndAfterEscapedException(textFd);
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

int KeyOfEvent(const INPUT_RECORD& event) {
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) return -1;
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    switch (key.wVirtualKeyCode) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return -1;
        default:
            break;
    }
    // ESC by its key: wine's console gives it no character.
    wchar_t c = key.uChar.UnicodeChar;
    if (key.wVirtualKeyCode == VK_ESCAPE || c == 27) return KEY_ESC;
    if (c == 3) return KEY_INTERRUPT;  // Ctrl-C where the console hands it on as a key
    if (c == 0) return KEY_SEQUENCE;   // an arrow, function or other key without a character
    return c < 256 ? static_cast<int>(c) : KEY_SEQUENCE;
}

WindowsConsole::WindowsConsole()
    : In(GetStdHandle(STD_INPUT_HANDLE)),
      Out(GetStdHandle(STD_OUTPUT_HANDLE)),
      Error(GetStdHandle(STD_ERROR_HANDLE)) {
    Smart = IsConsole(Out);
    ErrorConsole = IsConsole(Error);
    Keyboard = IsConsole(In) && GetConsoleMode(In, &SavedMode);
    std::set_terminate(OnTerminate);
    if (wakeEvent == nullptr) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
}

WindowsConsole::~WindowsConsole() {
    EndPass();
}

void WindowsConsole::Write(HANDLE handle, bool console, std::string_view text) {
    if (text.empty()) return;
    if (console) {
        std::wstring wide = WideFromUtf8(std::string(text));
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // A closed pipe: stay quiet from now on.
    int fd = handle == Error ? 2 : 1;
    if (!OutputGone && WriteAll(fd, text.data(), text.size()) != 0) OutputGone = true;
}

void WindowsConsole::Print(std::string_view text) {
    Write(Out, Smart, text);
}

void WindowsConsole::PrintError(std::string_view text) {
    Write(Error, ErrorConsole, text);
}

void WindowsConsole::TextToStandardError() {
    Out = Error;
    Smart = ErrorConsole;
    textFd = 2;
}

int WindowsConsole::CursorColumn() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return Smart && GetConsoleScreenBufferInfo(Out, &info) ? info.dwCursorPosition.X : 0;
}

int WindowsConsole::CursorRow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return Smart && GetConsoleScreenBufferInfo(Out, &info) ? info.dwCursorPosition.Y : 0;
}

void WindowsConsole::MoveCursor(int column, int row) {
    if (!Smart) return;
    SetConsoleCursorPosition(Out, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
}

// A console shows what is written at once, and each write costs a call: the counter is
// rewritten at most every 50 ms, the clock asked at every eighth question only.
bool WindowsConsole::TakeRewriteTurn() {
    if ((++RewriteChecks & 7) != 0) return false;
    ULONGLONG now = GetTickCount64();
    if (now - LastRewriteMs < kRewriteIntervalMs) return false;
    LastRewriteMs = now;
    return true;
}

bool WindowsConsole::ReadLine(std::string* line) {
    line->clear();
    if (Keyboard) {
        // The console edits and echoes the line; it comes as UTF-16.
        std::wstring wide;
        for (;;) {
            wchar_t buffer[256];
            DWORD got = 0;
            if (!ReadConsoleW(In, buffer, 256, &got, nullptr)) return false;
            if (interrupts != interruptsTaken) return false;
            if (got == 0) return false;
            wide.append(buffer, got);
            if (wide.back() == L'\n') break;
        }
        wide.pop_back();
        if (!wide.empty() && wide.back() == L'\r') wide.pop_back();
        *line = Utf8FromWide(wide);
        return true;
    }
    for (;;) {
        char c;
        ssize_t n = ReadNext(0, &c, 1);
        if (n <= 0) {
            if (line->empty()) return false;
            break;
        }
        if (c == '\n') break;
        line->push_back(c);
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

void WindowsConsole::BeginPass() {
    if (!Keyboard || PassMode) return;
    // Keys one at a time, without echo; Ctrl-C still goes to the control handler.
    DWORD mode = (SavedMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                 ENABLE_PROCESSED_INPUT;
    modeHandle = In;
    savedMode = SavedMode;
    restoreMode = true;
    // Keys typed ahead stay: they count, as on a terminal.
    if (SetConsoleMode(In, mode)) {
        PassMode = true;
    } else {
        restoreMode = false;
    }
}

void WindowsConsole::EndPass() {
    if (!PassMode) return;
    SetConsoleMode(In, SavedMode);
    restoreMode = false;
    PassMode = false;
}

bool WindowsConsole::TakeInterrupt() {
    int now = interrupts;
    if (now == interruptsTaken) return false;
    interruptsTaken = now;
    return true;
}

bool WindowsConsole::KeyPending() {
    if (interrupts != interruptsTaken) return true;
    if (!Keyboard) return false;
    // A look at the console input costs a system call; a person notices no delay of some
    // dozen records.
    if ((++PollCount & 63) != 0) return false;
    for (;;) {
        INPUT_RECORD event;
        DWORD got = 0;
        if (!PeekConsoleInputW(In, &event, 1, &got) || got == 0) return false;
        if (KeyOfEvent(event) >= 0) return true;
        ReadConsoleInputW(In, &event, 1, &got);  // no key press: passed over
    }
}

// The calls before the next one that looks. Without a keyboard no call looks, but an
// interrupt is still found within as many calls as with one.
int WindowsConsole::IdlePolls() {
    if (interrupts != interruptsTaken) return 0;
    return Keyboard ? 63 - static_cast<int>(PollCount & 63) : 63;
}

void WindowsConsole::SkipPolls(int count) {
    if (Keyboard) PollCount += static_cast<unsigned>(count);
}

int WindowsConsole::ReadKey() {
    for (;;) {
        if (TakeInterrupt()) return KEY_INTERRUPT;
        if (!Keyboard) return KEY_INTERRUPT;  // no key can come
        HANDLE waits[2] = {In, wakeEvent};
        DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0 + 1) continue;
        if (woke != WAIT_OBJECT_0) return KEY_INTERRUPT;
        INPUT_RECORD event;
        DWORD got = 0;
        if (!ReadConsoleInputW(In, &event, 1, &got)) return KEY_INTERRUPT;
        if (got == 0) continue;
        int key = KeyOfEvent(event);
        if (key >= 0) return key;
    }
}

bool WindowsConsole::OwnsWindow() {
    DWORD processes[2];
    return Keyboard && Smart && GetConsoleProcessList(processes, 2) == 1;
}

void WindowsConsole::HoldWindow() {
    if (!OwnsWindow()) return;
    Print("\nPress a key to close this window\n");
    Flush();
    ReadKey();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}
