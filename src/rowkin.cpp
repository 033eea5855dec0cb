#include "rowkin.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string_view>

#include "ascfile.h"
#include "console.h"
#include "gedcom.h"
#include "mystddef.h"

const char* const Version = "V1.00 (22-Dec-2026)";

const ProgramInfo kProgramInfo = {
    "ROWKIN",
    "Kinloom",
    Version,
    "Kinloom Project",
    "no street address",
    "no town, postal code or country",
    "+1 555 0100",
};

namespace {

enum class PassKind { LINKAGE, RECORDS };

// The counter line and the keyboard of one pass.
class PassLoop {
public:
    PassLoop(Console* con, ASCII_FILE* ascii, GEDCOM_FILE* gedcom, PassKind kind)
        : Con(con), Ascii(ascii), Gedcom(gedcom), Kind(kind) {}

    int Run();
    int getRecordNumber() const { return RecordNumber; }

private:
    void ShowNewFindings();
    void RewriteCounter();

    Console* Con;
    ASCII_FILE* Ascii;
    GEDCOM_FILE* Gedcom;
    PassKind Kind;
    int CurX = 0, CurY = 0;
    int NextDisplay = 10;
    int RecordNumber = 0;
    BOOL Redraw = TRUE;
    std::size_t FindingsShown = 0;
};

// The counter's text, as "%5.5d" prints it: at least five digits, zero-filled. It is rewritten
// every ten lines, so it is made without printf.
std::string_view CounterText(int number, char (&buffer)[16]) {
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

void PassLoop::RewriteCounter() {
    if (!Con->CanMoveCursor()) return;
    Con->MoveCursor(CurX, CurY);
    char buffer[16];
    Con->Print(CounterText(RecordNumber, buffer));
}

void PassLoop::ShowNewFindings() {
    const std::vector<Finding>& findings = Gedcom->Findings();
    if (FindingsShown == findings.size()) return;
    Con->Print("\n");
    for (; FindingsShown < findings.size(); ++FindingsShown) {
        Con->Print(FindingNote(findings[FindingsShown]));
    }
    Redraw = TRUE;
}

int PassLoop::Run() {
    int Error = SUCCESS;
    Con->BeginPass();
    while (Error == SUCCESS) {
        ++RecordNumber;
        if (Redraw) {
            Con->Print("++++ Record: ");
            CurX = Con->CursorColumn();
            CurY = Con->CursorRow();
            Con->Printf("%5.5d", RecordNumber);
            Redraw = FALSE;
        }
        Error = Ascii->ReadAndParseRecord();
        switch (Error) {
            case ERROR_EOF:
                --RecordNumber;
                break;
            case ERROR_EOL:
                if (Kind == PassKind::LINKAGE) {
                    Con->Printf("\n\n*** Unexpected End of Line encountered on record %d\n",
                                RecordNumber);
                    Redraw = TRUE;
                }
                Error = SUCCESS;
                break;
            case ERROR_NO_FIELDS:
                if (Kind == PassKind::RECORDS) RewriteCounter();
                Con->Print("\n\n*** ERROR: No Fields found (possible wrong delimeter specified)\n\n");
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
                Con->Printf("\n\n*** The input file %s changed during the conversion\n",
                            Ascii->getIfilename());
                break;
            case ERROR_FILE_READ:
                Con->Printf("\n\n*** Error reading ASCII Input file %s\n", Ascii->getIfilename());
                break;
            case SUCCESS:
                if (Kind == PassKind::LINKAGE) {
                    Gedcom->CreateFamilyLinkage(Ascii);
                    ShowNewFindings();
                } else {
                    Gedcom->CreateIndividualRecord(Ascii);
                }
                // Rewritten whenever the count reaches or passes the mark, so that a line
                // that was not handed on cannot freeze the counter.
                if (RecordNumber >= NextDisplay) {
                    if (!Redraw) RewriteCounter();
                    NextDisplay = (RecordNumber / 10 + 1) * 10;
                }
                break;
        }
        if ((Error == SUCCESS || Error == ERROR_EOF) && Con->KeyPending()) {
            int key = Con->ReadKey();
            if (key == KEY_ESC || key == KEY_INTERRUPT) {
                Error = ERROR_USER_ABORT;
            } else {
                Con->Print("\n++++ program paused: press any key to continue\n");
                if (Con->ReadKey() == KEY_INTERRUPT) Error = ERROR_USER_ABORT;
                Redraw = TRUE;
            }
        }
    }
    Con->EndPass();
    return Error;
}

}  // namespace

int RunConversion(const std::vector<std::string>& args, Console* Con, const LocalDate& Today) {
    Con->Printf("\n\nKinloom -- %s\n\n", Version);
    ProgramInfo ProgInfo = kProgramInfo;
    const char* iFileName = args.size() >= 1 ? args[0].c_str() : nullptr;
    const char* dFileName = args.size() >= 2 ? args[1].c_str() : nullptr;

    int Error = SUCCESS;
    int RecordNumber = 0;
    std::unique_ptr<ASCII_FILE> AsciiFile;
    std::unique_ptr<GEDCOM_FILE> Gedcom;
    try {
        AsciiFile = std::make_unique<ASCII_FILE>(iFileName, dFileName, &Error, Con);
        if (Error == SUCCESS) {
            Gedcom = std::make_unique<GEDCOM_FILE>(AsciiFile.get(), &ProgInfo, &Error, Today);
        }
        if (Error == SUCCESS) {
            Con->Print("Creating family Linkages\n\n");
            PassLoop pass(Con, AsciiFile.get(), Gedcom.get(), PassKind::LINKAGE);
            Error = pass.Run();
            RecordNumber = pass.getRecordNumber();
        }
        if (Error == ERROR_EOF) Error = SUCCESS;
        if (Error == SUCCESS) {
            Con->Print("\n\nCreating GEDCOM file\n\n");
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
            PassLoop pass(Con, AsciiFile.get(), Gedcom.get(), PassKind::RECORDS);
            Error = pass.Run();
            RecordNumber = pass.getRecordNumber();
        }
        if (Gedcom != nullptr) Gedcom->CreateFamilyRecords();
    } catch (const std::bad_alloc&) {
        Con->Print("\n\n*** ERROR: Memory Allocation Failure\n\n");
        Error = ERROR_MEMORY_ALLOCATION;
    }

    bool completed = Error == ERROR_EOF;
    bool aborted = Error == ERROR_USER_ABORT;
    int minimal = Gedcom != nullptr ? Gedcom->getMinimalRecords() : 0;
    AsciiFile.reset();
    if (Gedcom != nullptr) {
        // A failed run leaves an earlier output file as it was; an aborted one puts its partial
        // file, trailer included, in place.
        if (completed || aborted) {
            if (Gedcom->Close() != SUCCESS) completed = aborted = false;
        } else {
            Gedcom->Discard();
        }
        Gedcom.reset();
    }

    Con->Print("\n");
    if (aborted) Con->Print("\n*** USER ABORT REQUESTED\n");
    if (minimal > 0 && (completed || aborted)) {
        Con->Printf(".... %d minimal individual record%s written for people named in a family "
                    "without a line of their own\n",
                    minimal, minimal == 1 ? "" : "s");
    }
    Con->Printf("\nTotal Records Processed: %d\n", RecordNumber);
    if (completed || aborted) {
        Con->Print("\nASCII to GEDCOM conversion Complete\n");
    } else {
        Con->Print("\n*** ASCII to GEDCOM conversion failed: no output file was written\n");
    }
    Con->Flush();
    if (completed) return EXIT_COMPLETE;
    return aborted ? EXIT_ABORTED : EXIT_FAILED;
}
