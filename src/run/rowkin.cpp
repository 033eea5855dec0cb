#include "run/rowkin.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/file_identity.h"
#include "common/mystddef.h"
#include "common/utility.h"
#include "console/console.h"
#include "console/error_stream.h"
#include "console/notes_off.h"
#include "console/visible_text.h"
#include "engine/atomic_file.h"
#include "engine/threads.h"
#include "gedcom/gedcom_file.h"
#include "gedcom/header.h"
#include "input/ascfile.h"
#include "input/charset.h"
#include "input/decoder.h"
#include "input/transcoder.h"
#include "run/descriptor_maker.h"
#include "run/diagnosis.h"
#include "run/input_check.h"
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
#include "run/trust_gate.h"

namespace {

constexpr const char* kNoOutput =
    "\n*** ASCII to GEDCOM conversion failed: no output file was written\n";

enum class Outcome { COMPLETED, ABORTED, FAILED };

// Two names of a character set that differ only in case or in their '-' and '_' ("cp1250",
// "CP-1250") name the same set.
bool SameEncodingName(std::string_view a, std::string_view b) {
    auto folded = [](std::string_view name) {
        std::string out;
        for (char c : name) {
            if (c != '-' && c != '_')
                out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return out;
    };
    return folded(a) == folded(b);
}

// The memory message, as far as there is memory left to show it; with `failed` the closing
// line of a run that wrote no output follows.
void TellOutOfMemory(Console* con, bool failed) {
    try {
        con->Print("\n\n" + StatusMessage(ERROR_MEMORY_ALLOCATION) + "\n\n");
        if (failed) con->Print(kNoOutput);
        con->Flush();
    } catch (const std::bad_alloc&) {
    }
}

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
    int TakeDescriptorOptions();
    int DecodeInput();
    int DescribeInput();
    int OpenOutput();
    int WriteHeader();
    int CheckReportName();
    int LinkFamilies();
    int Diagnose(const PassLoop& pass);
    int JudgeTheLayout();
    int RewindInput();
    int WriteIndividuals();
    Outcome CloseOutput(int status);
    // The closing lines; false when the report file could not be written.
    bool Conclude(Outcome outcome);
    bool WriteReport(bool aborted);

    Options Opts;  // the command line's, with the descriptor's run options added
    Console* Con;
    LocalDate Today;
    bool Quiet;
    std::unique_ptr<ASCII_FILE> Ascii;
    std::unique_ptr<GEDCOM_FILE> Gedcom;
    PassSettings Settings;
    std::vector<Chunk> Chunks;  // of pass one, for pass two
    // Pass two, its workers started once pass one is done: they make the first records while
    // the layout is judged, and the family records at the end. Ended before the input is
    // closed.
    std::unique_ptr<RecordPass> Records;
    int RecordNumber = 0;  // records of the last pass that ran
    std::string ReportHeading;
    std::string SexLine;  // the descriptor's, for the report
    std::optional<QualityReport> Report;
    std::unique_ptr<AtomicFile> ReportOut;  // the --report file, created before the passes
    std::size_t Warnings = 0;               // on the layout, after pass one
    // Pass two, once ended, holds megabytes of chunks in many blocks: they go back on a thread
    // of its own while the file is closed. Joined once it is.
    template <typename Pass>
    void ReleaseAside(std::unique_ptr<Pass> pass) {
        if (pass == nullptr) return;
        // Room for the thread first: a started thread that could not be kept would end the
        // program. Without that room the pass ends here.
        try {
            Releasers.reserve(Releasers.size() + 1);
        } catch (const std::bad_alloc&) {
            return;
        }
        std::thread releaser;
        if (StartHelperThread(&releaser, [held = std::move(pass)]() mutable { held.reset(); })) {
            Releasers.push_back(std::move(releaser));
        }
    }
    std::vector<std::thread> Releasers;
};

int Conversion::Run() {
    if (!Quiet) Con->Printf("\n\nKinloom -- %s\n\n", Version);
    using Step = int (Conversion::*)();
    static constexpr Step kSteps[] = {
        &Conversion::OpenInput,    &Conversion::DecodeInput, &Conversion::DescribeInput,
        &Conversion::OpenOutput,   &Conversion::WriteHeader, &Conversion::CheckReportName,
        &Conversion::LinkFamilies, &Conversion::RewindInput, &Conversion::WriteIndividuals,
    };
    int status = SUCCESS;
    try {
        for (Step step : kSteps) {
            status = (this->*step)();
            if (status != SUCCESS) break;
        }
        // A pass two that did not read every record (or never ran: the layout judged under
        // --strict) ends its workers; the family records are then made afresh.
        if (Records != nullptr && !Records->MakesFamilies()) Records.reset();
        if (Gedcom != nullptr) WriteFamilyRecords(Gedcom.get(), Settings, Records.get());
    } catch (const std::bad_alloc&) {
        Con->Print("\n\n" + StatusMessage(ERROR_MEMORY_ALLOCATION) + "\n\n");
        status = ERROR_MEMORY_ALLOCATION;
    }
    // Its workers end first (they are still at work where the family records failed): it then
    // holds nothing that the closing needs.
    if (Records != nullptr) Records->Stop();
    ReleaseAside(std::move(Records));
    Ascii.reset();
    Outcome outcome = CloseOutput(status);
    for (std::thread& releaser : Releasers) releaser.join();
    bool reportWritten = false;
    try {
        reportWritten = Conclude(outcome);
    } catch (const std::bad_alloc&) {
        // The GEDCOM file, if any, is in place already: only the closing lines are lost.
        TellOutOfMemory(Con, outcome == Outcome::FAILED);
        return EXIT_FAILED;
    }
    if (!reportWritten) return EXIT_FAILED;
    // A check fails on warnings: what it checked would not give the tree meant.
    if (outcome == Outcome::COMPLETED && Warnings > 0 && Opts.Mode == RunMode::CHECK)
        return EXIT_FAILED;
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
    // Told, as everywhere, where the run catches it.
    if (error == ERROR_MEMORY_ALLOCATION) throw std::bad_alloc();
    if (error != SUCCESS) return error;
    error = TakeDescriptorOptions();
    if (error != SUCCESS) return error;
    if (Ascii->getLayout().getRefnInx() < 0) {
        Con->Printf(
            "\n*** ASCII Record Descriptor file %s maps no REFN field: no line can be converted\n",
            VisibleText(Ascii->getDfilename()).c_str());
        return ERROR_NO_REFERENCE;
    }
    Settings = DefaultPassSettings(Opts.Threads, Ascii->getInputSize());
    return SUCCESS;
}

// The run options of the descriptor's @OPTIONS lines, where the command line gives none of its
// own: the two files alone convert as the command that gives the options does.
int Conversion::TakeDescriptorOptions() {
    const std::vector<std::string>& words = Ascii->getDescriptorOptions();
    if (words.empty()) return SUCCESS;
    std::vector<std::string> taken, overridden;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        Options one;
        std::string message;
        std::string name = word.substr(0, word.find('='));
        bool runOption =
            name == "--csv" || name == "--dates" || name == "--encoding" || name == "--charset";
        if (runOption && ParseOptions({word}, &one, &message) == ParseResult::RUN &&
            one.Files.empty()) {
            bool given = name == "--csv"        ? Opts.Input.Csv
                         : name == "--dates"    ? Opts.Output.Dates != DateOrder::AS_WRITTEN
                         : name == "--encoding" ? Opts.Input.Encoding.has_value()
                                                : Opts.Input.Ansi;
            if (given) {
                // The command that the descriptor maker shows gives the descriptor's own options
                // again: only a command line that says otherwise is worth a word.
                bool same = name == "--dates" ? one.Output.Dates == Opts.Output.Dates
                            : name == "--encoding"
                                ? SameEncodingName(one.Input.Encoding.value_or(""),
                                                   Opts.Input.Encoding.value_or(""))
                                : true;
                if (!same) overridden.push_back(word);
                continue;
            }
            Opts.Input.Csv = Opts.Input.Csv || one.Input.Csv;
            Opts.Input.Ansi = Opts.Input.Ansi || one.Input.Ansi;
            if (one.Input.Encoding) Opts.Input.Encoding = one.Input.Encoding;
            if (one.Output.Dates != DateOrder::AS_WRITTEN) Opts.Output.Dates = one.Output.Dates;
            taken.push_back(word);
            continue;
        }
        Con->Printf(
            "\n*** ASCII Record Descriptor file %s line %d: @OPTIONS takes --csv, --dates=ORDER, "
            "--encoding=NAME and --charset=ansi; \"%s\" is none of them%s%s\n",
            VisibleText(Ascii->getDfilename()).c_str(), Ascii->getDescriptorOptionLines()[w],
            VisibleText(word).c_str(), message.empty() ? "" : ": ",
            VisibleText(message.substr(0, message.find('\n'))).c_str());
        return ERROR_DESCRIPTOR;
    }
    auto joined = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& w : list) text += (text.empty() ? "" : " ") + w;
        return text;
    };
    // --charset=ansi decodes nothing: the descriptor's character set is not taken.
    std::vector<std::string> unused;
    if (Opts.Input.Ansi) {
        auto encoding = [](const std::string& w) { return w.rfind("--encoding", 0) == 0; };
        std::copy_if(taken.begin(), taken.end(), std::back_inserter(unused), encoding);
        taken.erase(std::remove_if(taken.begin(), taken.end(), encoding), taken.end());
    }
    if (!taken.empty()) {
        Con->PrintNote(StringPrintf(".... Options from the descriptor %s: %s\n",
                                    VisibleText(Ascii->getDfilename()).c_str(),
                                    VisibleText(joined(taken)).c_str()));
    }
    if (!overridden.empty()) {
        Con->PrintNote(
            StringPrintf(".... The command line's options go before the descriptor's %s\n",
                         VisibleText(joined(overridden)).c_str()));
    }
    if (!unused.empty()) {
        Con->PrintNote(StringPrintf(
            ".... --charset=ansi writes the input's bytes as they come: the descriptor's %s is "
            "not used\n",
            VisibleText(joined(unused)).c_str()));
    }
    return Ascii->UseSettings(Opts.Input);
}

// Input that is not UTF-8 is decoded before the passes; they read the decoded text, whose
// size sets their chunks.
int Conversion::DecodeInput() {
    int status = Ascii->DecodeInput(Settings.Threads);
    Settings = DefaultPassSettings(Opts.Threads, Ascii->getInputSize());
    return status;
}

// --check: the layout as understood and what the first records hold, before the passes.
int Conversion::DescribeInput() {
    if (Opts.Mode != RunMode::CHECK) return SUCCESS;
    Con->Print(CheckLayoutText(*Ascii));
    Con->Print(CheckInputText(*Ascii));
    Con->Print("\n");
    return SUCCESS;
}

int Conversion::OpenOutput() {
    int error = SUCCESS;
    Gedcom = std::make_unique<GEDCOM_FILE>(*Ascii, Opts.Output, &error, Con);
    return error;
}

// The header, once the input is decoded: ASCII when every byte written is below 128, UTF-8
// otherwise (every byte written is UTF-8: an output name that is not is decoded like the
// input); ANSI, bytes as they come, with --charset=ansi. The FILE line names the file without
// its folders, which would tell whoever receives it the sender's folders and account.
int Conversion::WriteHeader() {
    const std::string& name = Gedcom->getOutputName();
    std::string fileLine = FileNameOf(name);
    if (!Opts.Input.Ansi && !IsUtf8Text(fileLine))
        fileLine = DecodeText(fileLine, Opts.Input.Encoding.value_or(DefaultEncoding()));
    const char* charset = HeaderCharset(*Ascii, fileLine);
    Gedcom->WriteHeader(kProgramInfo,
                        HeaderFacts{Today, charset, fileLine, &Ascii->getLayout().getSubmitter()});
    FindingLog undecoded;
    for (auto [line, bytes] : Ascii->getUndecodedLines()) {
        undecoded.List.push_back(Finding{FindingKind::UNDECODABLE, line, 0, bytes});
    }
    Gedcom->AddFindings(undecoded, 0, undecoded.List.size());
    SexLine = Ascii->getLayout().getSexLine();
    ReportHeading =
        StringPrintf("Kinloom data-quality report, %s\nInput: %s\nDescriptor: %s\nOutput: %s\n",
                     Version, VisibleText(Ascii->getIfilename()).c_str(),
                     VisibleText(Ascii->getDfilename()).c_str(), VisibleText(name).c_str());
    return SUCCESS;
}

// The report's name is checked, and its temporary file made, before the conversion begins: a
// report that cannot be written fails the run before any output is.
int Conversion::CheckReportName() {
    if (!Opts.Report) return SUCCESS;
    const std::string& report = *Opts.Report;
    ReportOut = std::make_unique<AtomicFile>();
    if (NamesStandardOutput(report) && Opts.Output.Name && NamesStandardOutput(*Opts.Output.Name)) {
        Con->Printf("\n*** Report file %s is the output file; it is not overwritten\n",
                    VisibleText(report).c_str());
        return ERROR_FILE_OPEN;
    }
    if (report == kStandardOutput) {
        ReportOut->UseDescriptor(1);
        return SUCCESS;
    }
    int status = ::CheckReportName(report, *Ascii, Gedcom->getOutputName(), Con);
    if (status != SUCCESS) return status;
    if (int err = ReportOut->Create(report)) {
        Con->Printf("\n*** Error opening Report file %s\n    (%s)\n",
                    VisibleText(*Opts.Report).c_str(),
                    VisibleText(ReportOut->CreateFailure(err)).c_str());
        return ERROR_FILE_OPEN;
    }
    return SUCCESS;
}

int Conversion::LinkFamilies() {
    if (!Quiet) Con->Print("Creating family Linkages\n\n");
    auto pass1 = std::make_unique<LinkagePass>(Ascii.get(), Gedcom.get(), Settings);
    LinkagePass& linkage = *pass1;
    PassLoop pass(Con, &linkage, Ascii->getIfilename(), PassKind::LINKAGE, Quiet);
    int status = pass.Run();
    RecordNumber = pass.getRecordNumber();
    Chunks = linkage.Chunks();
    if (status == ERROR_EOF || status == ERROR_USER_ABORT) {
        // An aborted run writes the families linked so far, by name too.
        int read = linkage.AddEarlierNames();
        if (read != SUCCESS) {
            Con->Print("\n\n" + StatusMessage(read, 0, Ascii->getIfilename()) + "\n");
            return read;
        }
    }
    if (status != ERROR_EOF) return status;
    std::string notes = LayoutNotes(*Ascii, linkage.MostFields(), linkage.SawQuotedField());
    if (!notes.empty()) Con->PrintNote("\n\n" + notes);
    if (Gedcom->NamesGiven()) {
        Gedcom->FinishLinkage(RecordThreadsOf(Settings));
        Con->PrintNote(StringPrintf(
            "\n.... Links made by name: %d of %d father, mother and spouse names found their "
            "person\n",
            Gedcom->NamesMatched(), Gedcom->NameCount()));
    }
    // Ended before pass two starts: given back while other threads run, its memory costs more.
    pass1.reset();
    status = Diagnose(pass);
    if (status != SUCCESS) return status;
    // The family list is final: pass two's workers start on the first records (they only
    // read the input and the list, and write nothing) while the first lines are judged.
    Records = std::make_unique<RecordPass>(Ascii.get(), Gedcom.get(), std::move(Chunks), Settings);
    return JudgeTheLayout();
}

// After pass one: whether the mapped fields held what the descriptor says (see JudgeLayout).
// A warning fails the run under --strict.
int Conversion::JudgeTheLayout() {
    Gedcom->FinishLinkage(RecordThreadsOf(Settings));
    std::vector<std::string> warnings =
        JudgeLayout(*Ascii, Gedcom->Graph(), Gedcom->Findings(), Gedcom->FindingTexts());
    Warnings = warnings.size();
    if (warnings.empty()) return SUCCESS;
    std::string text = "\n";
    for (const std::string& warning : warnings) text += warning;
    Con->Print(text);
    if (!Opts.Strict || Opts.Mode == RunMode::CHECK) return SUCCESS;
    Con->Print("\n*** --strict: the conversion stops at the warnings above\n");
    return ERROR_LAYOUT_WARNINGS;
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
    if (!Quiet) {
        Con->Print(Opts.Mode == RunMode::CHECK
                       ? "\n\nMaking the records (--check: written nowhere)\n\n"
                       : "\n\nCreating GEDCOM file\n\n");
    }
    int status = Ascii->ResetInput();
    if (status == ERROR_INPUT_CHANGED) {
        Con->Print("\n" + StatusMessage(status, 0, Ascii->getIfilename()) + "\n");
    } else if (status != SUCCESS) {
        Con->Printf("\n*** The input file %s cannot be read a second time\n",
                    VisibleText(Ascii->getIfilename()).c_str());
    }
    return status;
}

int Conversion::WriteIndividuals() {
    if (Records == nullptr) {
        Records =
            std::make_unique<RecordPass>(Ascii.get(), Gedcom.get(), std::move(Chunks), Settings);
    }
    PassLoop pass(Con, Records.get(), Ascii->getIfilename(), PassKind::RECORDS, Quiet);
    int status = pass.Run();
    RecordNumber = pass.getRecordNumber();
    Records->Finish();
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
        Gedcom.reset();
        return outcome;
    }
    const ReportTotals totals{Gedcom->getIndividualRecords(),
                              static_cast<int>(Gedcom->Families().size()),
                              Gedcom->getMinimalRecords()};
    // Nothing reads the family list any more: its pages go back on other threads while the
    // file is closed.
    std::thread freeing;
    if (!StartHelperThread(&freeing, [this] { Gedcom->FreeGraph(RecordThreadsOf(Settings)); })) {
        Gedcom->FreeGraph(RecordThreadsOf(Settings));
    }
    try {
        // Made before the file is put in place: memory that runs out here still fails the run
        // with no output written.
        Report.emplace(Gedcom->Findings(), Gedcom->FindingTexts(), totals, SexLine);
        // An interrupt is honoured until the file is in place: one that came since the pass
        // loop last looked (during the family records or the final write) aborts the run, whose
        // file, complete, is put in place as an aborted one is.
        bool interrupted = false;
        auto beforeRename = [&] {
            ReachStopPoint(StopPoint::BEFORE_RENAME);
            interrupted = Con->InterruptPending();
        };
        auto inRename = [] { ReachStopPoint(StopPoint::RENAMING); };
        if (Gedcom->Close(beforeRename, inRename) != SUCCESS) {
            outcome = Outcome::FAILED;
            Report.reset();
        } else if (interrupted || Con->InterruptPending()) {
            // One that came during the rename is answered the moment it returns.
            outcome = Outcome::ABORTED;
        }
    } catch (const std::bad_alloc&) {
        Con->Print("\n\n" + StatusMessage(ERROR_MEMORY_ALLOCATION) + "\n\n");
        Gedcom->Discard();
        outcome = Outcome::FAILED;
        Report.reset();
    }
    if (freeing.joinable()) freeing.join();
    Gedcom.reset();
    return outcome;
}

bool Conversion::Conclude(Outcome outcome) {
    bool aborted = outcome == Outcome::ABORTED;
    if (!Quiet) Con->Print("\n");
    if (aborted) Con->Print("\n" + StatusMessage(ERROR_USER_ABORT) + "\n");
    bool reportWritten = !Report || WriteReport(aborted);
    if (!Quiet) Con->Printf("\nTotal Records Processed: %d\n", RecordNumber);
    std::string warned =
        StringPrintf("with %zu warning%s on the layout", Warnings, Warnings == 1 ? "" : "s");
    if (Opts.Mode == RunMode::CHECK) {
        // Nothing was written, and the closing line says so: a check is no conversion.
        if (outcome == Outcome::FAILED) {
            Con->Print("\n*** Check: a conversion would fail; no file was written\n");
        } else if (outcome == Outcome::COMPLETED && Warnings > 0) {
            Con->Printf("\n*** Check: a conversion would complete %s; no file was written\n",
                        warned.c_str());
        } else if (outcome == Outcome::COMPLETED) {
            Con->Print("\n.... Check: a conversion would complete; no file was written\n");
        }
    } else if (outcome != Outcome::FAILED) {
        if (outcome == Outcome::COMPLETED && Warnings > 0) {
            Con->Printf("\nASCII to GEDCOM conversion completed %s\n", warned.c_str());
        } else if (!Quiet) {
            Con->Print("\nASCII to GEDCOM conversion Complete\n");
        }
    } else {
        Con->Print(kNoOutput);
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
        written = WriteReportFile(ReportOut.get(),
                                  csv ? Report->CsvText() : Report->FullText(ReportHeading), &why);
        if (!written) {
            Con->Printf("\n*** Error writing Report file %s\n    (%s)\n", VisibleText(name).c_str(),
                        why.c_str());
            failed = true;
        }
    }
    bool shortened = false;
    Con->Print(Report->Summary(&shortened));
    if (written) {
        if (*Opts.Report == kStandardOutput) {
            Con->Print(".... The full report is on standard output\n");
        } else {
            Con->Printf(".... The full report is in %s\n", VisibleText(*Opts.Report).c_str());
        }
    } else if (shortened && !Opts.Report) {
        Con->Print(".... --report FILE writes the full list\n");
    }
    return !failed;
}

}  // namespace

namespace {

// A file dropped on the program with no descriptor beside it: the descriptor maker is offered,
// and the conversion then reads what it wrote, the options it found included. 0 to go on (with
// the descriptor's name added when one was made), else the exit status.
int OfferDescriptor(Options* options, Console* con) {
    if (options->Mode != RunMode::CONVERT || options->Files.size() != 1 || !con->OwnsWindow())
        return 0;
    const std::string& input = options->Files[0];
    std::string descriptor = WithExtension(input, ".DSC");
    FileStatus st;
    if (input == kStandardInputName || StatusOf(descriptor, &st)) return 0;
    con->Printf("\n%s has no descriptor beside it (%s): make one now? [Y/n] ",
                VisibleText(input).c_str(), VisibleText(descriptor).c_str());
    std::string answer;
    if (!con->ReadLine(&answer)) return EXIT_FAILED;
    if (!answer.empty() && answer[0] != 'y' && answer[0] != 'Y') return 0;
    Options make = *options;
    make.Mode = RunMode::MAKE_DESCRIPTOR;
    if (int status = MakeDescriptor(make, con)) return status;
    options->Files.push_back(descriptor);
    con->Print("\n");
    return 0;
}

int RunConversionOrThrow(const std::vector<std::string>& args, Console* Con,
                         const LocalDate& Today) {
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
    options.Output.NoFile = options.Mode == RunMode::CHECK;
    // Lines from standard input, by default a GEDCOM file to standard output: a filter.
    if (!options.Files.empty() && options.Files[0] == kStandardInputName && !options.Output.Name &&
        options.Mode == RunMode::CONVERT)
        options.Output.Name = kStandardOutput;
    // The GEDCOM file, the report or the descriptor on standard output: the console's text goes
    // to standard error.
    if ((options.Output.Name && NamesStandardOutput(*options.Output.Name)) ||
        (options.Report && NamesStandardOutput(*options.Report))) {
        Con->TextToStandardError();
    }
    // A quiet run leaves out what the error stream leaves on the console: notes and the blank
    // lines around the errors.
    NotesOff quietConsole(Con);
    ErrorsApart console(options.Quiet ? static_cast<Console*>(&quietConsole) : Con);
    if (options.Mode == RunMode::MAKE_DESCRIPTOR) return MakeDescriptor(options, &console);
    if (int status = OfferDescriptor(&options, &console)) return status;
    Conversion conversion(options, &console, Today);
    return conversion.Run();
}

}  // namespace

int RunConversion(const std::vector<std::string>& args, Console* Con, const LocalDate& Today) {
    try {
        return RunConversionOrThrow(args, Con, Today);
    } catch (const std::bad_alloc&) {
        // Before the conversion began, or from a step that could not tell it itself: no file
        // of the run stands where the output goes.
        TellOutOfMemory(Con, true);
        return EXIT_FAILED;
    }
}
