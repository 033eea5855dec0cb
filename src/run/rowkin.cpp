#include "run/rowkin.h"

#include <strings.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/mystddef.h"
#include "common/utility.h"
#include "console/console.h"
#include "console/error_stream.h"
#include "console/notes_off.h"
#include "gedcom/gedcom_file.h"
#include "input/ascfile.h"
#include "input/charset.h"
#include "run/diagnosis.h"
#include "run/layout_notes.h"
#include "run/linkage_pass.h"
#include "run/options.h"
#include "run/pass_loop.h"
#include "run/program_identity.h"
#include "run/record_pass.h"
#include "run/report.h"
#include "run/report_file.h"
#include "run/status_messages.h"
#include "run/stop_points.h"

namespace {

enum class Outcome { COMPLETED, ABORTED, FAILED };

// One conversion, as the steps it goes through. Each step returns SUCCESS to go on; the run
// stops at the first that does not. Whatever the steps reached, the family records follow
// while there is an output file, then the file is put in place (or discarded) and the closing
// report is printed.
class Conversion {
public:
    Conversion(const Options& options, Console* con, const LocalDate& today)
        : Opts(options), Con(con), Today(today), Quiet(options.Quiet) {}

    // The exit status.
    int Run();

private:
    int OpenInput();
    int OpenOutput();
    int WriteHeader();
    int CheckReportName();
    int LinkFamilies();
    int Diagnose(const PassLoop& pass);
    int RewindInput();
    int WriteIndividuals();
    Outcome CloseOutput(int status);
    // The closing lines; false when the report file could not be written.
    bool Conclude(Outcome outcome);
    bool WriteReport(bool aborted);

    const Options& Opts;
    Console* Con;
    LocalDate Today;
    bool Quiet;
    std::unique_ptr<ASCII_FILE> Ascii;
    std::unique_ptr<GEDCOM_FILE> Gedcom;
    PassSettings Settings;
    std::vector<Chunk> Chunks;  // of pass one, for pass two
    int RecordNumber = 0;       // records of the last pass that ran
    std::string ReportHeading;
    std::optional<QualityReport> Report;
};

int Conversion::Run() {
    if (!Quiet) Con->Printf("\n\nKinloom -- %s\n\n", Version);
    using Step = int (Conversion::*)();
    static constexpr Step kSteps[] = {
        &Conversion::OpenInput,        &Conversion::OpenOutput,   &Conversion::WriteHeader,
        &Conversion::CheckReportName,  &Conversion::LinkFamilies, &Conversion::RewindInput,
        &Conversion::WriteIndividuals,
    };
    int status = SUCCESS;
    try {
        for (Step step : kSteps) {
            status = (this->*step)();
            if (status != SUCCESS) break;
        }
        if (Gedcom != nullptr) WriteFamilyRecords(Gedcom.get(), Settings);
    } catch (const std::bad_alloc&) {
        Con->Print("\n\n" + StatusMessage(ERROR_MEMORY_ALLOCATION) + "\n\n");
        status = ERROR_MEMORY_ALLOCATION;
    }
    Ascii.reset();
    Outcome outcome = CloseOutput(status);
    bool reportWritten = Conclude(outcome);
    if (!reportWritten) return EXIT_FAILED;
    if (outcome == Outcome::COMPLETED) return EXIT_COMPLETE;
    return outcome == Outcome::ABORTED ? EXIT_ABORTED : EXIT_FAILED;
}

// The input and the descriptor, read as the options say; a layout without reference numbers
// would skip every line, and an empty output is no success.
int Conversion::OpenInput() {
    const std::vector<std::string>& files = Opts.Files;
    int error = SUCCESS;
    Ascii = std::make_unique<ASCII_FILE>(files.size() >= 1 ? files[0].c_str() : nullptr,
                                         files.size() >= 2 ? files[1].c_str() : nullptr, &error,
                                         Con, Opts.Input);
    if (error != SUCCESS) return error;
    if (Ascii->getLayout().getRefnInx() < 0) {
        Con->Printf(
            "\n*** ASCII Record Descriptor file %s maps no REFN field: no line can be converted\n",
            Ascii->getDfilename());
        return ERROR_NO_REFERENCE;
    }
    Settings = DefaultPassSettings(Opts.Threads, Ascii->getInputSize());
    return SUCCESS;
}

int Conversion::OpenOutput() {
    int error = SUCCESS;
    Gedcom = std::make_unique<GEDCOM_FILE>(*Ascii, Opts.Output, &error, Con);
    return error;
}

// The header, once the input is scanned for its character set: UTF-8 only when every byte
// written is, and the output name goes into the FILE line.
int Conversion::WriteHeader() {
    const std::string& name = Gedcom->getOutputName();
    bool utf8 = Ascii->InputIsUtf8(Settings.Threads) && IsUtf8Text(name);
    Gedcom->WriteHeader(kProgramInfo, HeaderFacts{Today, utf8, name});
    ReportHeading =
        StringPrintf("Kinloom data-quality report, %s\nInput: %s\nDescriptor: %s\nOutput: %s\n",
                     Version, Ascii->getIfilename(), Ascii->getDfilename(), name.c_str());
    return SUCCESS;
}

int Conversion::CheckReportName() {
    if (!Opts.Report) return SUCCESS;
    return ::CheckReportName(*Opts.Report, *Ascii, Gedcom->getOutputName(), Con);
}

int Conversion::LinkFamilies() {
    if (!Quiet) Con->Print("Creating family Linkages\n\n");
    LinkagePass linkage(Ascii.get(), Gedcom.get(), Settings);
    PassLoop pass(Con, &linkage, Ascii->getIfilename(), PassKind::LINKAGE, Quiet);
    int status = pass.Run();
    RecordNumber = pass.getRecordNumber();
    Chunks = linkage.Chunks();
    if (status != ERROR_EOF) return status;
    std::string notes = LayoutNotes(*Ascii, linkage.MostFields(), linkage.SawQuotedField());
    if (!notes.empty()) Con->PrintNote("\n\n" + notes);
    return Diagnose(pass);
}

// After a whole pass one: lines none of which gave a person fail the run, and so many skipped
// ones are worth a warning; both say why, from what the lines hold.
int Conversion::Diagnose(const PassLoop& pass) {
    LineTally tally{pass.getRecordNumber(), pass.getEmptyLines(), pass.getLongLines()};
    for (const Finding& f : Gedcom->Findings()) {
        tally.Skipped += f.Kind == FindingKind::NO_REFERENCE ||
                         f.Kind == FindingKind::REPEATED_REFERENCE ||
                         f.Kind == FindingKind::NO_FIELDS;
    }
    Con->Print(DiagnosisText(*Ascii, tally));
    return tally.NothingConverted() ? ERROR_NOTHING_CONVERTED : SUCCESS;
}

int Conversion::RewindInput() {
    ReachStopPoint(StopPoint::BETWEEN_PASSES, 0, Con);
    if (!Quiet) Con->Print("\n\nCreating GEDCOM file\n\n");
    int status = Ascii->ResetInput();
    if (status == ERROR_INPUT_CHANGED) {
        Con->Print("\n" + StatusMessage(status, 0, Ascii->getIfilename()) + "\n");
    } else if (status != SUCCESS) {
        Con->Printf("\n*** The input file %s cannot be read a second time\n",
                    Ascii->getIfilename());
    }
    return status;
}

int Conversion::WriteIndividuals() {
    RecordPass records(Ascii.get(), Gedcom.get(), std::move(Chunks), Settings);
    PassLoop pass(Con, &records, Ascii->getIfilename(), PassKind::RECORDS, Quiet);
    int status = pass.Run();
    RecordNumber = pass.getRecordNumber();
    records.Finish();
    return status == ERROR_EOF ? SUCCESS : status;
}

// A failed run leaves an earlier output file as it was; an aborted one puts its partial file,
// trailer included, in place. A file put in place gets its report.
Outcome Conversion::CloseOutput(int status) {
    Outcome outcome = status == SUCCESS            ? Outcome::COMPLETED
                      : status == ERROR_USER_ABORT ? Outcome::ABORTED
                                                   : Outcome::FAILED;
    if (Gedcom == nullptr) return outcome;
    if (outcome == Outcome::FAILED) {
        Gedcom->Discard();
    } else if (Gedcom->Close([] { ReachStopPoint(StopPoint::BEFORE_RENAME); }) != SUCCESS) {
        outcome = Outcome::FAILED;
    } else {
        ReportTotals totals{Gedcom->getIndividualRecords(),
                            static_cast<int>(Gedcom->Families().size()),
                            Gedcom->getMinimalRecords()};
        Report.emplace(Gedcom->Findings(), Gedcom->FindingTexts(), totals);
    }
    Gedcom.reset();
    return outcome;
}

bool Conversion::Conclude(Outcome outcome) {
    bool aborted = outcome == Outcome::ABORTED;
    if (!Quiet) Con->Print("\n");
    if (aborted) Con->Print("\n" + StatusMessage(ERROR_USER_ABORT) + "\n");
    bool reportWritten = !Report || WriteReport(aborted);
    if (!Quiet) Con->Printf("\nTotal Records Processed: %d\n", RecordNumber);
    if (outcome != Outcome::FAILED) {
        if (!Quiet) Con->Print("\nASCII to GEDCOM conversion Complete\n");
    } else {
        Con->Print("\n*** ASCII to GEDCOM conversion failed: no output file was written\n");
    }
    Con->Flush();
    return reportWritten;
}

// The report's summary on the console, and the whole of it in the --report file.
bool Conversion::WriteReport(bool aborted) {
    bool written = false;
    bool failed = false;
    if (Opts.Report) {
        if (aborted)
            ReportHeading += "The conversion was aborted: the report covers what was read.\n";
        std::string why;
        ReachStopPoint(StopPoint::REPORT, 0, Con);
        // A name ending in .csv gets the findings as CSV, for a spreadsheet.
        const std::string& name = *Opts.Report;
        bool csv = name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".csv") == 0;
        written =
            WriteReportFile(name, csv ? Report->CsvText() : Report->FullText(ReportHeading), &why);
        if (!written) {
            Con->Printf("\n*** Error writing Report file %s\n    (%s)\n", Opts.Report->c_str(),
                        why.c_str());
            failed = true;
        }
    }
    bool shortened = false;
    Con->Print(Report->Summary(&shortened));
    if (written) {
        Con->Printf(".... The full report is in %s\n", Opts.Report->c_str());
    } else if (shortened && !Opts.Report) {
        Con->Print(".... --report FILE writes the full list\n");
    }
    return !failed;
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
    ErrorsApart console(Con);
    NotesOff quietConsole(&console);
    Console* shown = options.Quiet ? static_cast<Console*>(&quietConsole) : &console;
    Conversion conversion(options, shown, Today);
    return conversion.Run();
}
