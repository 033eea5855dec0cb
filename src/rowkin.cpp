/*
 * Turns one command line into a finished conversion and an exit status. RunConversion opens the
 * input and its descriptor, then the GEDCOM output, and reads the input twice through PassLoop:
 * once to link families and, after a reset, once to make the records. One Error value is carried
 * from step to step, so that a failed step makes the later ones pass by. How the last pass ended
 * decides whether the output is put in place or discarded, and the data-quality report is drawn
 * from the output object before that is freed. In a quiet run NotesOff stands between all this and
 * the real console.
 */
#include "rowkin.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "common/mystddef.h"
#include "common/utility.h"
#include "console.h"
#include "gedcom/gedcom_file.h"
#include "input/ascfile.h"
#include "input/charset.h"
#include "run/options.h"
#include "run/linkage_pass.h"
#include "run/record_pass.h"
#include "run/report.h"
#include "stop_points.h"

// Shown in the banner and in the report heading, and part of kProgramInfo, which goes into the
// GEDCOM header: one change here reaches all three.
const char* const Version = "V1.00 (22-Dec-2026)";

const ProgramInfo kProgramInfo = {
    "ROWKIN",          "Kinloom",           Version,
    "Kinloom Project", "no street address", "no town, postal code or country",
    "+1 555 0100",
};

namespace {

// Both passes meet the same bad lines, so the kind decides which messages are printed; it also
// picks the stop point of each record.
enum class PassKind { LINKAGE, RECORDS };

// A console that leaves out the notes (texts beginning with "..."), for a quiet run.
class NotesOff : public Console {
public:
    explicit NotesOff(Console* inner) : Inner(inner) {}
    void Print(std::string_view text) override {
        // Only the start of the text handed over is looked at: one that begins with a line break
        // and has "..." after it is still printed. A text shorter than three characters is
        // compared as it is.
        if (text.substr(0, 3) != "...") Inner->Print(text);
    }
    void PrintError(std::string_view text) override { Inner->PrintError(text); }
    bool ReadLine(std::string* line) override { return Inner->ReadLine(line); }
    int CursorColumn() override { return Inner->CursorColumn(); }
    int CursorRow() override { return Inner->CursorRow(); }
    bool CanMoveCursor() override { return Inner->CanMoveCursor(); }
    void MoveCursor(int column, int row) override { Inner->MoveCursor(column, row); }
    bool ShownAtOnce() override { return Inner->ShownAtOnce(); }
    void BeginPass() override { Inner->BeginPass(); }
    void EndPass() override { Inner->EndPass(); }
    bool KeyPending() override { return Inner->KeyPending(); }
    int ReadKey() override { return Inner->ReadKey(); }
    bool InterruptPending() override { return Inner->InterruptPending(); }
    void Flush() override { Inner->Flush(); }

private:
    Console* Inner;
};

// The counter line and the keyboard of one pass. A quiet pass shows no counter and reads no
// key; only an interrupt stops it.
class PassLoop {
public:
    PassLoop(Console* con, PassReader* reader, const char* inputName, PassKind kind, bool quiet)
        : Con(con), Reader(reader), InputName(inputName), Kind(kind), Quiet(quiet) {}

    int Run();
    // Counts the lines that were skipped too, since the number goes up before each read; the end
    // of the input is taken off again.
    int getRecordNumber() const { return RecordNumber; }

private:
    void RewriteCounter(int number);
    void CounterReached();
    void SettleCounter();
    int PollKeyboard();

    Console* Con;
    PassReader* Reader;
    const char* InputName;
    PassKind Kind;
    bool Quiet;
    // Where the first digit of the counter stands, just after its label. It holds only until
    // something else is printed, which is what Redraw records.
    int CurX = 0, CurY = 0;
    int NextDisplay = 10;
    int RecordNumber = 0;
    // TRUE when the label and number must be printed afresh: at the start of a pass and after each
    // message or pause that left the counter's line.
    BOOL Redraw = TRUE;
    bool Rewrites = false;  // the counter is rewritten in place
    int Owed = 0;           // a rewrite left out while it would not be shown, or 0
};

// The counter's text, as "%5.5d" prints it: at least five digits, zero-filled. It is rewritten
// every ten lines, so it is made without printf.
std::string_view CounterText(int number, char (&buffer)[16]) {
    // The digit loop below works on an unsigned value and would lose the sign, so a negative
    // number takes the slow way.
    if (number < 0) {
        int n = std::snprintf(buffer, sizeof buffer, "%5.5d", number);
        return std::string_view(buffer, static_cast<std::size_t>(n));
    }
    char* end = buffer + sizeof buffer;
    char* p = end;
    auto value = static_cast<unsigned>(number);
    // Digits are made from the last to the first, filling the buffer from its end: 42 gives "2",
    // then "42", then zeros up to "00042", while 123456 keeps its six digits. The loop runs at
    // least once, so 0 becomes "00000".
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (end - p < 5) *--p = '0';
    // The view points into the caller's buffer and holds no longer than that does.
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

void PassLoop::RewriteCounter(int number) {
    // Cleared first, so that a number written directly replaces an older one still owed, which
    // would otherwise turn the counter back later.
    Owed = 0;
    if (!Rewrites) return;
    Con->MoveCursor(CurX, CurY);
    char buffer[16];
    Con->Print(CounterText(number, buffer));
}

// The counter reached a mark. Between two refreshes of a terminal only the last of some
// thousand rewrites would be seen, so one that would not be shown yet is owed instead: made
// as soon as it would be, or before anything else is printed.
void PassLoop::CounterReached() {
    if (!Rewrites) return;
    if (Con->ShownAtOnce()) {
        RewriteCounter(RecordNumber);
    } else {
        Owed = RecordNumber;
    }
}

void PassLoop::SettleCounter() {
    // Record numbers start at 1, so 0 can stand for nothing owed.
    if (Owed != 0) RewriteCounter(Owed);
}

// SUCCESS, or ERROR_USER_ABORT for ESC or an interrupt. Any other key pauses the pass.
int PassLoop::PollKeyboard() {
    if (Quiet) return Con->InterruptPending() ? ERROR_USER_ABORT : SUCCESS;
    if (!Con->KeyPending()) return SUCCESS;
    // The pass is about to stop or wait for a key, so the counter is brought up to date before the
    // pause message moves the cursor away.
    SettleCounter();
    int key = Con->ReadKey();
    if (key == KEY_ESC || key == KEY_INTERRUPT) return ERROR_USER_ABORT;
    Con->Print("\n++++ program paused: press any key to continue\n");
    Redraw = TRUE;
    // During the pause only an interrupt aborts; ESC resumes the pass like any other key.
    return Con->ReadKey() == KEY_INTERRUPT ? ERROR_USER_ABORT : SUCCESS;
}

int PassLoop::Run() {
    int Error = SUCCESS;
    if (!Quiet) Con->BeginPass();
    // Decided once for the whole pass. Where the cursor cannot be moved, the number is printed
    // only with its label and never rewritten.
    Rewrites = !Quiet && Con->CanMoveCursor();
    while (Error == SUCCESS) {
        ++RecordNumber;
        if (Redraw && !Quiet) {
            Con->Print("++++ Record: ");
            // The position is read after the label and before the number, so that later rewrites
            // cover the digits alone.
            CurX = Con->CursorColumn();
            CurY = Con->CursorRow();
            Con->Printf("%5.5d", RecordNumber);
            Redraw = FALSE;
        }
        // Next() only reads and judges a line; its record is not handed on until Take() below,
        // which a skipped line never reaches.
        Error = Reader->Next();
        // Every message below is printed after the counter as it stands.
        if (Error != SUCCESS) SettleCounter();
        // The cases that set Error back to SUCCESS are the ones a pass survives: the line is left
        // out and the loop goes on. With any other error the loop ends.
        switch (Error) {
            case ERROR_EOF:
                // The number was raised for a record that turned out not to exist.
                --RecordNumber;
                break;
            case ERROR_EOL:
                // The record pass reads the same line again, so the message is left to the first
                // pass.
                if (Kind == PassKind::LINKAGE) {
                    Con->Printf("\n\n*** Unexpected End of Line encountered on record %d\n",
                                RecordNumber);
                    Redraw = TRUE;
                }
                Error = SUCCESS;
                break;
            case ERROR_NO_FIELDS:
                // Brings the counter to the failing record, as the message itself names no number.
                if (Kind == PassKind::RECORDS) RewriteCounter(RecordNumber);
                Con->Print(
                    "\n\n*** ERROR: No Fields found (possible wrong delimeter specified)\n\n");
                Redraw = TRUE;
                Error = SUCCESS;
                break;
            case ERROR_LINE_TOO_LONG:
                if (Kind == PassKind::LINKAGE) {
                    Con->Printf("\n\n*** Record %d is longer than 1 MiB and is skipped\n",
                                RecordNumber);
                    Redraw = TRUE;
                }
                Error = SUCCESS;
                break;
            case ERROR_INPUT_CHANGED:
                Con->Printf("\n\n*** The input file %s changed during the conversion\n", InputName);
                break;
            case ERROR_FILE_READ:
                Con->Printf("\n\n*** Error reading ASCII Input file %s\n", InputName);
                break;
            case SUCCESS:
                if (Kind == PassKind::LINKAGE) {
                    // This record is still used, unlike those of the cases above; 0 means that no
                    // quote was left open.
                    if (int line = Reader->UnclosedQuoteLine()) {
                        SettleCounter();
                        Con->Printf(
                            "\n\n*** Record %d (line %d): a quote is not closed before "
                            "the end of the file or within 1 MiB; the line is read as "
                            "it stands, split at every delimiter\n",
                            RecordNumber, line);
                        Redraw = TRUE;
                    }
                }
                Reader->Take();
                // Rewritten whenever the count reaches or passes the mark, so that a line
                // that was not handed on cannot freeze the counter.
                if (RecordNumber >= NextDisplay) {
                    // After a message the stored cursor position no longer belongs to the counter;
                    // the next round prints label and number anew instead.
                    if (!Redraw) CounterReached();
                    // The next multiple of ten above the present number. If record 10 was skipped,
                    // record 11 passes the mark, is shown, and sets the mark to 20.
                    NextDisplay = (RecordNumber / 10 + 1) * 10;
                }
                break;
        }
        // Skipped lines count here as well, because their error has been set back to SUCCESS by
        // now.
        if (Error == SUCCESS) {
            ReachStopPoint(
                Kind == PassKind::LINKAGE ? StopPoint::PASS_ONE_RECORD : StopPoint::PASS_TWO_RECORD,
                RecordNumber, Con);
        }
        // The keyboard is looked at even at the end of the input, so a waiting ESC still turns a
        // finished pass into an aborted one.
        if (Error == SUCCESS || Error == ERROR_EOF) {
            if (PollKeyboard() == ERROR_USER_ABORT) Error = ERROR_USER_ABORT;
        }
    }
    // An abort may leave a rewrite owed. The counter ends on the last mark, not on the total:
    // after 57 plain records it shows 00050, and the exact number is printed at the end of the
    // run.
    SettleCounter();
    if (!Quiet) Con->EndPass();
    return Error;
}

// The full name of `name` as far as its directory exists: the directory resolved, the last
// part as written.
std::string ResolvedName(const std::string& name) {
    std::size_t slash = name.rfind('/');
    // A name without a slash lies in the current directory, and one directly under the root keeps
    // "/" as its directory, not an empty string.
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    char* resolved = realpath(dir.c_str(), nullptr);
    // Without an existing directory there is nothing to resolve, so the name is compared as
    // written.
    if (resolved == nullptr) return name;
    std::string full = std::string(resolved) + "/" + base;
    free(resolved);
    return full;
}

// The report file may not replace the input, the descriptor or the GEDCOM file. Returns
// SUCCESS or ERROR_FILE_OPEN after a message.
int CheckReportName(const std::string& report, ASCII_FILE* ascii, GEDCOM_FILE* gedcom,
                    Console* Con) {
    struct stat st;
    bool exists = stat(report.c_str(), &st) == 0;
    const char* which = exists ? ascii->WhichInputFile(st) : nullptr;
    struct stat out;
    const std::string& output = gedcom->getOutputName();
    // When both files exist, device and inode settle it, which also catches links. When either is
    // missing only names can be compared: "./a.ged" and "a.ged" resolve to the same full name. Two
    // existing files that differ never reach the comparison of names.
    if (exists && stat(output.c_str(), &out) == 0) {
        if (out.st_dev == st.st_dev && out.st_ino == st.st_ino) which = "output";
    } else if (ResolvedName(report) == ResolvedName(output)) {
        which = "output";
    }
    if (which != nullptr) {
        Con->Printf("\n*** Report file %s is the %s file; it is not overwritten\n", report.c_str(),
                    which);
        return ERROR_FILE_OPEN;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        Con->Printf("\n*** Report file %s is a directory\n", report.c_str());
        return ERROR_FILE_OPEN;
    }
    return SUCCESS;
}

}  // namespace

int RunConversion(const std::vector<std::string>& args, Console* Con, const LocalDate& Today) {
    Options options;
    std::string message;
    switch (ParseOptions(args, &options, &message)) {
        case ParseResult::HELP:
            Con->Print(HelpText());
            Con->Flush();
            return EXIT_COMPLETE;
        case ParseResult::VERSION:
            Con->Print(VersionText());
            Con->Flush();
            return EXIT_COMPLETE;
        case ParseResult::USAGE_ERROR:
            Con->PrintError(UsageErrorText(message));
            Con->Flush();
            return EXIT_FAILED;
        case ParseResult::RUN:
            break;
    }
    const bool quiet = options.Quiet;
    NotesOff quietConsole(Con);
    // From here on everything, both passes included, talks through the filter. The help, version
    // and usage texts above are printed before it takes effect.
    if (quiet) Con = &quietConsole;

    if (!quiet) Con->Printf("\n\nKinloom -- %s\n\n", Version);
    ProgramInfo ProgInfo = kProgramInfo;
    // These point into the strings of `options`, which must stay unchanged while they are in use.
    // A name not given is passed on as null.
    const char* iFileName = options.Files.size() >= 1 ? options.Files[0].c_str() : nullptr;
    const char* dFileName = options.Files.size() >= 2 ? options.Files[1].c_str() : nullptr;

    int Error = SUCCESS;
    int RecordNumber = 0;
    std::unique_ptr<ASCII_FILE> AsciiFile;
    std::unique_ptr<GEDCOM_FILE> Gedcom;
    std::string reportHeading;
    try {
        AsciiFile = std::make_unique<ASCII_FILE>(iFileName, dFileName, &Error, Con,
                                                 InputSettings{options.Csv});
        if (Error == SUCCESS && AsciiFile->getLayout().getRefnInx() < 0) {
            // Every line would be skipped for want of a number: an empty output is no success.
            Con->Printf(
                "\n*** ASCII Record Descriptor file %s maps no REFN field: no line can be "
                "converted\n",
                AsciiFile->getDfilename());
            Error = ERROR_NO_REFERENCE;
        }
        // Declared outside the steps that fill it, because the passes and the family records need
        // the same settings.
        PassSettings settings;
        if (Error == SUCCESS) {
            settings = DefaultPassSettings(options.Threads, AsciiFile->getInputSize());
            Gedcom = std::make_unique<GEDCOM_FILE>(
                *AsciiFile, OutputSettings{options.Output, options.Dates}, &Error, Con);
        }
        if (Error == SUCCESS) {
            // UTF-8 only when every byte written is: the output name goes into the FILE line.
            bool utf8 =
                AsciiFile->InputIsUtf8(settings.Threads) && IsUtf8Text(Gedcom->getOutputName());
            Gedcom->WriteHeader(ProgInfo, HeaderFacts{Today, utf8, Gedcom->getOutputName()});
            if (options.Report) {
                // The check needs the final output name, so it waits until the GEDCOM object
                // exists, yet still comes before the passes and before the report is written.
                Error = CheckReportName(*options.Report, AsciiFile.get(), Gedcom.get(), Con);
            }
            // Put together now, since both file objects that supply the names are gone when the
            // report is written.
            reportHeading = StringPrintf(
                "Kinloom data-quality report, %s\nInput: %s\nDescriptor: %s\nOutput: %s\n", Version,
                AsciiFile->getIfilename(), AsciiFile->getDfilename(),
                Gedcom->getOutputName().c_str());
        }
        std::vector<Chunk> chunks;
        if (Error == SUCCESS) {
            if (!quiet) Con->Print("Creating family Linkages\n\n");
            LinkagePass linkage(AsciiFile.get(), Gedcom.get(), settings);
            PassLoop pass(Con, &linkage, AsciiFile->getIfilename(), PassKind::LINKAGE, quiet);
            Error = pass.Run();
            RecordNumber = pass.getRecordNumber();
            // What the first pass found out about the input's chunks is moved into the record pass
            // further down.
            chunks = linkage.Chunks();
        }
        // Reaching the end is how a pass succeeds. It is turned into SUCCESS only after the first
        // pass, so that the second may run.
        if (Error == ERROR_EOF) Error = SUCCESS;
        if (Error == SUCCESS) {
            ReachStopPoint(StopPoint::BETWEEN_PASSES, 0, Con);
            if (!quiet) Con->Print("\n\nCreating GEDCOM file\n\n");
            // The first pass has read to the end of the input, so it must be set back before the
            // second.
            Error = AsciiFile->ResetInput();
            if (Error == ERROR_INPUT_CHANGED) {
                Con->Printf("\n*** The input file %s changed during the conversion\n",
                            AsciiFile->getIfilename());
            } else if (Error != SUCCESS) {
                Con->Printf("\n*** The input file %s cannot be read a second time\n",
                            AsciiFile->getIfilename());
            }
        }
        if (Error == SUCCESS) {
            RecordPass records(AsciiFile.get(), Gedcom.get(), std::move(chunks), settings);
            PassLoop pass(Con, &records, AsciiFile->getIfilename(), PassKind::RECORDS, quiet);
            Error = pass.Run();
            RecordNumber = pass.getRecordNumber();
            // Called however the loop ended, an abort included, and ahead of the family records.
            records.Finish();
        }
        // Not tied to Error, since an aborted run keeps its partial file and that gets its
        // families too. After a failure the output is discarded below anyway.
        if (Gedcom != nullptr) WriteFamilyRecords(Gedcom.get(), settings);
    } catch (const std::bad_alloc&) {
        Con->Print("\n\n*** ERROR: Memory Allocation Failure\n\n");
        Error = ERROR_MEMORY_ALLOCATION;
    }

    // Only the record pass can leave ERROR_EOF standing here; SUCCESS would not count as
    // completed.
    bool completed = Error == ERROR_EOF;
    bool aborted = Error == ERROR_USER_ABORT;
    AsciiFile.reset();
    std::optional<QualityReport> report;
    if (Gedcom != nullptr) {
        // A failed run leaves an earlier output file as it was; an aborted one puts its partial
        // file, trailer included, in place.
        if (completed || aborted) {
            // An output that cannot be closed properly makes the run a failed one, without a
            // report.
            if (Gedcom->Close() != SUCCESS) completed = aborted = false;
        } else {
            Gedcom->Discard();
        }
        if (completed || aborted) {
            // The counts and findings are fetched while the GEDCOM object still exists; it is
            // freed just below.
            ReportTotals totals{Gedcom->getIndividualRecords(),
                                static_cast<int>(Gedcom->Families().size()),
                                Gedcom->getMinimalRecords()};
            report.emplace(Gedcom->Findings(), Gedcom->FindingTexts(), totals);
        }
        Gedcom.reset();
    }

    if (!quiet) Con->Print("\n");
    if (aborted) Con->Print("\n*** USER ABORT REQUESTED\n");
    bool reportFailed = false;
    if (report) {
        bool written = false;
        if (options.Report) {
            if (aborted)
                reportHeading += "The conversion was aborted: the report covers what was read.\n";
            std::string why;
            ReachStopPoint(StopPoint::REPORT, 0, Con);
            // By now the GEDCOM file is in place, so a failure here costs only the report file:
            // the summary is still printed, but the exit status becomes EXIT_FAILED.
            written = WriteReportFile(*options.Report, report->FullText(reportHeading), &why);
            if (!written) {
                Con->Printf("\n*** Error writing Report file %s\n    (%s)\n",
                            options.Report->c_str(), why.c_str());
                reportFailed = true;
            }
        }
        bool shortened = false;
        Con->Print(report->Summary(&shortened));
        if (written) {
            // The hint about --report is given only where the summary was cut short and no report
            // file was asked for; after a failed write neither line appears.
            Con->Printf(".... The full report is in %s\n", options.Report->c_str());
        } else if (shortened && !options.Report) {
            Con->Print(".... --report FILE writes the full list\n");
        }
    }
    if (!quiet) Con->Printf("\nTotal Records Processed: %d\n", RecordNumber);
    if (completed || aborted) {
        if (!quiet) Con->Print("\nASCII to GEDCOM conversion Complete\n");
    } else {
        Con->Print("\n*** ASCII to GEDCOM conversion failed: no output file was written\n");
    }
    Con->Flush();
    // Tested first, so that a missing report outweighs both a completed and an aborted conversion.
    if (reportFailed) return EXIT_FAILED;
    if (completed) return EXIT_COMPLETE;
    return aborted ? EXIT_ABORTED : EXIT_FAILED;
}
