/*
 * Carries a conversion from the first pass to the finished output file. Lines read in pass one go
 * into Linkage, which FinishLinkage turns once into the graph in Finished; later records are made
 * from that graph. Their text reaches the disk through Take, whether it was made in Out or in
 * another writer handed to WriteText. Tally notes who already has a record, so the minimal records
 * must come after the individual ones. A write error is remembered in Failed, and Close then
 * discards the output instead of committing it.
 */
#include "gedcom/gedcom_file.h"

#include <cstring>

#include "common/file_identity.h"
#include "common/utility.h"
#include "console/console.h"
#include "console/visible_text.h"
#include "gedcom/reference_findings.h"
#include "input/ascfile.h"

GEDCOM_FILE::GEDCOM_FILE(const ASCII_FILE& AsciiFile, const OutputSettings& settings, int* Error,
                         Console* console)
    : Con(console), Settings(settings) {
    oFileName = settings.Name ? *settings.Name : WithExtension(AsciiFile.getIfilename(), ".GED");
    if (settings.NoFile) return;
    FileStatus st;
    bool toStandardOutput = settings.Name && *settings.Name == kStandardOutput;
    // Standard output is checked through descriptor 1, so a redirection onto one of the input
    // files is refused just like a file name that leads to one. The check comes before Create,
    // while nothing has been made yet.
    if (toStandardOutput ? StatusOf(1, &st) : StatusOf(oFileName, &st)) {
        if (const char* which = AsciiFile.WhichInputFile(st)) {
            Con->Printf("\n*** Output file %s is the %s file; it is not overwritten\n",
                        VisibleText(oFileName).c_str(), which);
            *Error = ERROR_FILE_OPEN;
            return;
        }
        if (st.Directory) {
            Con->Printf("\n*** Error opening Output file %s\n    (it is a directory)\n",
                        VisibleText(oFileName).c_str());
            *Error = ERROR_FILE_OPEN;
            return;
        }
    }
    if (toStandardOutput) {
        Output.UseDescriptor(1);
    } else if (int err = Output.Create(oFileName)) {
        Con->Printf("\n*** Error opening Output file %s\n    (%s)\n",
                    VisibleText(oFileName).c_str(), VisibleText(Output.CreateFailure(err)).c_str());
        *Error = ERROR_FILE_OPEN;
        return;
    }
    // A temporary file of the program's own gets its space ahead; one written in place (a
    // device, standard output) is written as it is.
    Writer = std::make_unique<FileWriter>(Output.Fd(), !Output.Direct());
}

GEDCOM_FILE::~GEDCOM_FILE() {
    if (!Closed) Discard();
}

void GEDCOM_FILE::WriteHeader(const ProgramInfo& program, const HeaderFacts& facts) {
    ::WriteHeader(program, facts, &Out);
}

void GEDCOM_FILE::Fail(const char* what, int err) {
    // Only the first failure is printed; Failed then stays set, so Take drops all later text and
    // Close reports the error.
    if (!Failed) {
        Con->Printf("\n*** Error %s Output file %s\n    (%s)\n", what,
                    VisibleText(oFileName).c_str(), std::strerror(err));
    }
    Failed = true;
}

void GEDCOM_FILE::Take(std::vector<char>* buffer, std::size_t size) {
    // Without a Writer (no file wanted, or the open failed) the text is dropped here, so callers
    // can make records without asking whether there is a file.
    if (Failed || Writer == nullptr) return;
    Writer->Write(buffer, size);
    if (int err = Writer->Error()) Fail("writing", err);
}

void GEDCOM_FILE::WriteText(GedcomWriter* text, std::size_t size) {
    // Text still held in Out is older than the text handed over, so it has to reach Take first or
    // the records would change order.
    Out.Flush();
    text->HandOver(this, size);
}

void GEDCOM_FILE::AddFindings(const FindingLog& log, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
        Finding finding = log.List[i];
        // For these kinds Other is an index into the log's own texts, so the text is copied and
        // the index moved to its new place: with 5 texts already in the tally, a finding with
        // Other 2 gets Other 5.
        if (FindingHasText(finding.Kind)) {
            Tally.Log.Texts.push_back(log.Texts[static_cast<std::size_t>(finding.Other)]);
            finding.Other = static_cast<int>(Tally.Log.Texts.size() - 1);
        }
        Tally.Log.List.push_back(finding);
    }
}

int GEDCOM_FILE::Close(const std::function<void()>& beforeRename,
                       const std::function<void()>& inRename) {
    if (Closed) return Failed ? ERROR_FILE_WRITE : SUCCESS;
    if (Settings.NoFile) {
        Out.WriteLine(0, "TRLR");
        Out.Flush();
        Closed = true;
        return SUCCESS;
    }
    if (Output.Fd() < 0) {
        Closed = true;
        return ERROR_FILE_OPEN;
    }
    Out.WriteLine(0, "TRLR");
    Out.Flush();
    if (Writer != nullptr) {
        // An error may show only after the last buffer is written, so the wait comes before the
        // final check, and both before the choice between Commit and Discard.
        Writer->WaitUntilWritten();
        if (int err = Writer->Error()) Fail("writing", err);
        Writer.reset();
    }
    const char* step = nullptr;
    if (Failed) {
        Output.Discard();
    } else if (int err = Output.Commit(&step, beforeRename, inRename)) {
        Fail(step, err);
    }
    Closed = true;
    return Failed ? ERROR_FILE_WRITE : SUCCESS;
}

void GEDCOM_FILE::Discard() {
    // The writer was given Output's descriptor, so it goes before the output is discarded.
    Writer.reset();
    Output.Discard();
    Closed = true;
}

// ---------------------------------------------------------------------------------------------
// The passes

void GEDCOM_FILE::CreateFamilyLinkage(ASCII_FILE* AsciiFile) {
    int record = AsciiFile->getRecordNumber();
    // Tables are sized once, when record 1024 is reached; an input with fewer records never asks
    // for an estimate.
    if (record == 1024) ReserveFor(AsciiFile->EstimatedRecords());
    if (record % 4096 == 0) WarmAhead();
    // Line by line there is no going back for the names of earlier lines: all are kept.
    Linkage.KeepAllNames();
    MarriageStore marriages;  // for this line only: LinkPerson takes what it needs
    LinkInput in = ReadLinkInput(AsciiFile->getLayout(), AsciiFile->getLine(), &marriages);
    if (in.Odd != 0) {
        NoteReferenceTexts(AsciiFile->getLayout(), AsciiFile->getLine(), in, record, &Tally.Log);
    }
    LinkPerson(record, in);
}

void GEDCOM_FILE::FinishLinkage(int threads) {
    // The first call decides; a later one changes nothing, whatever its thread count, so methods
    // that need the graph can call this freely.
    if (!Finished) Finished.emplace(Linkage.Finish(threads));
}

std::span<const int> GEDCOM_FILE::FindMarriage(int Individual) {
    FinishLinkage();
    int pid = Finished->PersonOf(Individual);
    if (pid < 0) return {};
    return Finished->SpouseFamiliesOf(pid);
}

void GEDCOM_FILE::PrepareRecords(const RecordLayout& layout) {
    FinishLinkage();
    Tally.Written.Reserve(Finished->PersonCount());
    // The record maker is kept while the same layout object is passed, compared by address, so
    // calling this for every line costs little.
    if (RecordsFor == &layout) return;
    RecordsFor = &layout;
    Records.emplace(layout, *Finished, Settings);
}

void GEDCOM_FILE::CreateIndividualRecord(ASCII_FILE* AsciiFile) {
    PrepareRecords(AsciiFile->getLayout());
    // A line read again is not written again.
    int known = Finished->PersonOf(ReadReferenceNumber(AsciiFile->getRefN()));
    if (known >= 0 && Tally.Written.Has(static_cast<std::size_t>(known))) return;
    int pid =
        FormatIndividual(AsciiFile->getLine(), AsciiFile->getRecordNumber(), &Out, &Tally.Log);
    if (pid >= 0) MarkWritten(pid);
}

void GEDCOM_FILE::MarkWritten(int person) {
    Tally.Written.Add(static_cast<std::size_t>(person), Finished->PersonCount());
    ++Tally.IndividualRecords;
}

// ---------------------------------------------------------------------------------------------
// The family records

void GEDCOM_FILE::CreateFamilyRecords() {
    CreateMinimalRecords();
    FormatFamilies(0, FamilyCount(), &Out);
}

void GEDCOM_FILE::CreateMinimalRecords() {
    FinishLinkage();
    MinimalRecords made;
    FormatMinimalRecords(0, PersonCount(), &Out, &made);
    TakeMinimalRecords(made);
}

void GEDCOM_FILE::TakeMinimalRecords(const MinimalRecords& made) {
    // Marking these people as written keeps a second call from making their records again. They
    // count in both totals: 10 individual records and 3 minimal ones give 13 and 3.
    for (int pid : made.People) Tally.Written.Add(static_cast<std::size_t>(pid), PersonCount());
    Tally.Log.List.insert(Tally.Log.List.end(), made.Findings.begin(), made.Findings.end());
    auto minimal = static_cast<int>(made.People.size());
    Tally.MinimalRecords += minimal;
    Tally.IndividualRecords += minimal;
}
