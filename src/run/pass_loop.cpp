#include "run/pass_loop.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "run/status_messages.h"
#include "run/stop_points.h"

// The counter's text, as "%5.5d" prints it: at least five digits, zero-filled. It is rewritten
// every ten lines, so it is made without printf.
static std::string_view CounterText(int number, char (&buffer)[16]) {
    if (number < 0) {
        int n = std::snprintf(buffer, sizeof buffer, "%5.5d", number);
        return std::string_view(buffer, static_cast<std::size_t>(n));
    }
    char* end = buffer + sizeof buffer;
    char* p = end;
    auto value = static_cast<unsigned>(number);
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (end - p < 5) *--p = '0';
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

void PassLoop::RewriteCounter(int number) {
    Owed = 0;
    if (!Rewrites) return;
    Con->MoveCursor(CurX, CurY);
    char buffer[16];
    Con->Print(CounterText(number, buffer));
    Shown = number;
}

// The pass is over: the counter shows its last record, rewritten in place on a terminal and
// on a plain line of its own otherwise. An empty input keeps the first counter as it is.
void PassLoop::ShowLastRecord() {
    SettleCounter();
    if (Quiet || RecordNumber <= 0 || Shown == RecordNumber) return;
    if (Rewrites) {
        RewriteCounter(RecordNumber);
    } else {
        char buffer[16];
        Con->Print("\n++++ Record: ");
        Con->Print(CounterText(RecordNumber, buffer));
        Shown = RecordNumber;
    }
}

// The counter reached a mark. Between two refreshes of a terminal only the last of some
// thousand rewrites would be seen, so one that would not be shown yet is owed instead: made
// as soon as it would be, or before anything else is printed.
void PassLoop::CounterReached() {
    if (!Rewrites) return;
    if (Con->TakeRewriteTurn()) {
        RewriteCounter(RecordNumber);
    } else {
        Owed = RecordNumber;
    }
}

void PassLoop::SettleCounter() {
    if (Owed != 0) RewriteCounter(Owed);
}

// SUCCESS, or ERROR_USER_ABORT for ESC or an interrupt. Any other key pauses the pass.
int PassLoop::PollKeyboard() {
    if (Quiet) return Con->InterruptPending() ? ERROR_USER_ABORT : SUCCESS;
    if (!Con->KeyPending()) return SUCCESS;
    SettleCounter();
    int key = Con->ReadKey();
    if (key == KEY_ESC || key == KEY_INTERRUPT) return ERROR_USER_ABORT;
    Con->Print("\n++++ program paused: press any key to continue\n");
    Redraw = TRUE;
    return Con->ReadKey() == KEY_INTERRUPT ? ERROR_USER_ABORT : SUCCESS;
}

void PassLoop::DrawCounterLine() {
    Con->Print("++++ Record: ");
    CurX = Con->CursorColumn();
    CurY = Con->CursorRow();
    Con->Printf("%5.5d", RecordNumber);
    Shown = RecordNumber;
    Redraw = FALSE;
}

int PassLoop::Run() {
    int Error = SUCCESS;
    if (!Quiet) Con->BeginPass();
    Rewrites = !Quiet && Con->CanMoveCursor();
    while (Error == SUCCESS) {
        if (TakeRun() > 0) {
            if (PollKeyboard() == ERROR_USER_ABORT) Error = ERROR_USER_ABORT;
            continue;
        }
        ++RecordNumber;
        // On a terminal the counter shows the record about to be read. Without one it cannot
        // be corrected, so a new counter line waits for a record to show (but the first).
        if (Redraw && !Quiet && (Rewrites || RecordNumber == 1)) DrawCounterLine();
        int status = Reader->Next();
        if (Redraw && !Quiet && status != ERROR_EOF && status != ERROR_FILE_READ &&
            status != ERROR_INPUT_CHANGED) {
            DrawCounterLine();
        }
        Error = TakeStatus(status);
        if (Error == SUCCESS) {
            ReachStopPoint(
                Kind == PassKind::LINKAGE ? StopPoint::PASS_ONE_RECORD : StopPoint::PASS_TWO_RECORD,
                RecordNumber, Con);
        }
        if (Error == SUCCESS || Error == ERROR_EOF) {
            if (PollKeyboard() == ERROR_USER_ABORT) Error = ERROR_USER_ABORT;
        }
    }
    ShowLastRecord();
    if (!Quiet) Con->EndPass();
    return Error;
}

int PassLoop::TakeStatus(int status) {
    // Every message below is printed after the counter as it stands.
    if (status != SUCCESS) SettleCounter();
    auto message = [&] { return StatusMessage(status, RecordNumber, InputName); };
    switch (status) {
        case SUCCESS:
            TakeRecord();
            return SUCCESS;
        case ERROR_EOF:
            --RecordNumber;
            return ERROR_EOF;
        case ERROR_EOL:
        case ERROR_LINE_TOO_LONG:
        case ERROR_NO_FIELDS:
            EmptyLines += status == ERROR_EOL;
            LongLines += status == ERROR_LINE_TOO_LONG;
            // Told in pass one; the second pass reads the same lines.
            if (Kind == PassKind::LINKAGE) {
                Con->Print("\n\n" + message() + "\n");
                Redraw = TRUE;
            }
            return SUCCESS;
        case ERROR_INPUT_CHANGED:
        case ERROR_FILE_READ:
            Con->Print("\n\n" + message() + "\n");
            return status;
        default:
            return status;
    }
}

// Takes a run of plain records (see PassReader::TakePlain) at once, where nothing would show
// that they were taken one at a time: no counter line is due, no stop point is planned, the
// polls of the keyboard after all but the last of them would not look (and are counted as
// made), and on a terminal the run ends at the next mark of the counter. The poll after the
// last is the caller's. Returns how many records it took: 0 to take the next one alone.
int PassLoop::TakeRun() {
    if ((Redraw && !Quiet) || StopPointsArmed()) return 0;
    int most = Con->IdlePolls() + 1;
    if (Rewrites) most = std::min(most, NextDisplay - RecordNumber);
    if (most < 2) return 0;
    int taken = Reader->TakePlain(most);
    if (taken == 0) return 0;
    RecordNumber += taken;
    Con->SkipPolls(taken - 1);
    if (RecordNumber >= NextDisplay) {
        CounterReached();
        NextDisplay = (RecordNumber / 10 + 1) * 10;
    }
    return taken;
}

void PassLoop::TakeRecord() {
    if (Kind == PassKind::LINKAGE) {
        if (int line = Reader->UnclosedQuoteLine()) {
            SettleCounter();
            Con->Printf(
                "\n\n*** Record %d (line %d): a quote is not closed before the end of the file "
                "or within 1 MiB; the line is read as it stands, split at every delimiter\n",
                RecordNumber, line);
            Redraw = TRUE;
        }
    }
    Reader->Take();
    // Rewritten whenever the count reaches or passes the mark, so that a line that was not
    // handed on cannot freeze the counter.
    if (RecordNumber >= NextDisplay) {
        if (!Redraw) CounterReached();
        NextDisplay = (RecordNumber / 10 + 1) * 10;
    }
}
