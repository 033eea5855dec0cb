// One pass as the user sees it: the record counter, the messages about records, and the
// keyboard (any key pauses, ESC aborts).
#pragma once

#include "common/mystddef.h"
#include "run/pass_work.h"

class Console;

enum class PassKind { LINKAGE, RECORDS };

// The counter line and the keyboard of one pass. A quiet pass shows no counter and reads no
// key; only an interrupt stops it.
class PassLoop {
public:
    PassLoop(Console* con, PassReader* reader, const char* inputName, PassKind kind, bool quiet)
        : Con(con), Reader(reader), InputName(inputName), Kind(kind), Quiet(quiet) {}

    int Run();
    int getRecordNumber() const { return RecordNumber; }
    // Records of the pass that were empty lines, and lines over the limit.
    int getEmptyLines() const { return EmptyLines; }
    int getLongLines() const { return LongLines; }

private:
    void RewriteCounter(int number);
    void CounterReached();
    void SettleCounter();
    void ShowLastRecord();
    int PollKeyboard();
    void DrawCounterLine();
    // What the pass does with the status of a record; SUCCESS to go on.
    int TakeStatus(int status);
    void TakeRecord();
    int TakeRun();

    Console* Con;
    PassReader* Reader;
    const char* InputName;
    PassKind Kind;
    bool Quiet;
    int CurX = 0, CurY = 0;
    int NextDisplay = 10;
    int RecordNumber = 0;
    BOOL Redraw = TRUE;
    bool Rewrites = false;  // the counter is rewritten in place
    int Owed = 0;           // a rewrite left out while it would not be shown, or 0
    int Shown = 0;          // the number the counter line shows
    int EmptyLines = 0;
    int LongLines = 0;
};
