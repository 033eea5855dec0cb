/*
 * Opens the input and its record descriptor, reads the descriptor into a field layout and then
 * delivers the input's records in two passes. iFd stays on the input as it was opened, while
 * ReadFd is what the passes read: the same file, or a UTF-8 copy once DecodeInput has made one.
 * UseSettings attaches the reader to iFd again, so it belongs before DecodeInput. ResetInput
 * begins the second pass, and the size, time, record count and byte count kept from before it show
 * whether the input changed in between.
 */
#include "input/ascfile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "common/utility.h"
#include "console/console.h"
#include "console/visible_text.h"
#include "engine/file_io.h"
#include "input/charset.h"
#include "input/decoder.h"
#include "input/file_kind.h"
#include "input/line_reader.h"

namespace {

// The file name given, or else the one typed on the console after `prompt`. False after a
// message naming `what` when the console input has ended. Input that nobody types (a pipe or
// a file) is not asked: `fallback` is taken, or without one the run fails naming the name.
bool NameOrAsk(const char* given, const char* prompt, const char* what, Console* Con,
               std::string* name, const char* fallback = nullptr) {
    if (given != nullptr) {
        *name = given;
        return true;
    }
    // Null is what says that there is no fallback; any other text is taken as the name without a
    // prompt.
    if (!Con->TypedInput()) {
        if (fallback != nullptr) {
            *name = fallback;
            return true;
        }
        Con->Printf(
            "\n*** No %s file name: give it on the command line (rowkin INPUT "
            "[DESCRIPTOR]); standard input is no terminal to ask on\n",
            what);
        return false;
    }
    Con->Print(prompt);
    if (Con->ReadLine(name)) return true;
    Con->Printf("\n*** No %s file name: the console input has ended\n", what);
    return false;
}

// Opens `name` (see OpenForReading); -1 after a message that names the file as `what`.
int OpenOrTell(const std::string& name, bool regularOnly, const char* what, Console* Con) {
    std::string why;
    int fd = OpenForReading(name, regularOnly, &why);
    if (fd < 0) {
        Con->Printf("\n*** Error opening %s file %s\n", what, VisibleText(name).c_str());
        Con->Printf("    (%s)\n", why.c_str());
    }
    return fd;
}

// Standard input copied whole into a temporary file, which the passes read twice; -1 after a
// message.
int CopyStandardInput(Console* Con) {
    int fd = AnonymousTemporaryFile();
    if (fd < 0) {
        Con->Printf("\n*** Error copying standard input to a temporary file\n    (%s)\n",
                    std::strerror(errno));
        return -1;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = ReadNext(0, buffer.data(), buffer.size());
        // At the end of the input the open file passes to the caller; the destructor closes it
        // later as iFd.
        if (got == 0) return fd;
        // Either the errno of the failed read or the result of the write, so one message serves
        // both; 0 means the block is written and the next one is read.
        int err = got < 0 ? errno : WriteAll(fd, buffer.data(), static_cast<std::size_t>(got));
        if (err != 0) {
            Con->Printf("\n*** Error copying standard input to a temporary file\n    (%s)\n",
                        std::strerror(err));
            close(fd);
            return -1;
        }
    }
}

}  // namespace

// The order of the steps matters: a default descriptor name is built from the input's name, and
// the reader needs the layout that the descriptor gives. After a failed step the object still
// exists, and its destructor closes whatever was opened.
ASCII_FILE::ASCII_FILE(const char* AsciiName, const char* DescName, int* Error, Console* console,
                       const InputSettings& settings)
    : Con(console), Settings(settings) {
    *Error = OpenInput(AsciiName);
    if (*Error != SUCCESS) return;
    *Error = OpenDescriptor(DescName);
    if (*Error != SUCCESS) return;
    *Error = ReadDescriptorFile();
    if (*Error != SUCCESS) return;
    // An exception that left the constructor would keep the destructor from running, and the open
    // files would stay open; running out of memory here becomes an error code instead.
    try {
        Records.Configure(Layout, Settings.Csv, InputLineEnd);
        Records.Attach(iFd);
    } catch (const std::bad_alloc&) {
        *Error = ERROR_MEMORY_ALLOCATION;
    }
}

int ASCII_FILE::OpenInput(const char* AsciiName) {
    if (!NameOrAsk(AsciiName, "          Enter ASCII (input) file name: ", "input", Con,
                   &iFileName)) {
        return ERROR_NO_NAME;
    }
    iFd = iFileName == kStandardInputName ? CopyStandardInput(Con)
                                          : OpenOrTell(iFileName, true, "ASCII Input", Con);
    if (iFd < 0) return ERROR_FILE_OPEN;
    InputId = IdentityOf(iFd);
    InputLineEnd = LineEndOf(iFd);
    FileStatus st;
    // Size and modification time as they are before any record is read: InputUnchanged compares
    // against these.
    if (StatusOf(iFd, &st)) {
        InputSize = st.Size;
        InputMtimeNs = st.MtimeNs;
    }
    // Both names stand for one open file until DecodeInput puts a decoded copy in ReadFd.
    ReadFd = iFd;
    ReadSize = InputSize;
    return SUCCESS;
}

int ASCII_FILE::OpenDescriptor(const char* DescName) {
    std::string str;
    // With the lines on standard input nothing can be asked there; from a pipe or a file the
    // default is taken, the input's name with .DSC.
    if (DescName == nullptr && iFileName == kStandardInputName) {
        Con->Print(
            "\n*** No descriptor file name: with the input on standard input (-) it must be "
            "given on the command line (rowkin - DESCRIPTOR)\n");
        return ERROR_NO_NAME;
    }
    if (!NameOrAsk(DescName, "Enter ASCII Record Descriptor file name: ", "descriptor", Con, &str,
                   "")) {
        return ERROR_NO_NAME;
    }
    bool defaultExt = false;
    if (str.empty()) {
        str = WithExtension(iFileName, ".DSC");
        defaultExt = true;
    } else if (!HasExtension(str)) {
        // A name without an extension gets one: "people" becomes "people.DSC". A name that has an
        // extension is opened as it is.
        str += ".DSC";
        defaultExt = true;
    }
    if (defaultExt) Con->Printf(".... Description filename defaulted to %s\n", str.c_str());
    dFileName = str;
    dFd = OpenOrTell(dFileName, false, "ASCII Record Descriptor", Con);
    if (dFd < 0) return ERROR_FILE_OPEN;
    // Taken from the open file and not from its name, so that WhichInputFile knows the file again
    // under another spelling of its path.
    DescriptorId = IdentityOf(dFd);
    return SUCCESS;
}

ASCII_FILE::~ASCII_FILE() {
    // ReadFd is closed by itself only when it is a decoded copy. Where it equals iFd, a second
    // close would fail or hit a file that had been given the same number meanwhile.
    if (ReadFd >= 0 && ReadFd != iFd) close(ReadFd);
    if (iFd >= 0) close(iFd);
    if (dFd >= 0) close(dFd);
    if (DecodedDescriptorFd >= 0) close(DecodedDescriptorFd);
}

// ---------------------------------------------------------------------------------------------
// Reading the descriptor

namespace {

void PrintDescriptorNotes(Console* con, const std::string& name,
                          const std::vector<DescriptorNote>& notes) {
    // Shown in a quiet run too: a note on the descriptor can explain an empty output. It
    // quotes the descriptor's text: its control characters are shown, not sent.
    for (const DescriptorNote& note : notes) {
        con->PrintNote(StringPrintf(".... %s line %d: %s\n", VisibleText(name).c_str(), note.Line,
                                    VisibleText(note.Text).c_str()));
    }
}

}  // namespace

// Reads the descriptor line by line until the file ends or the DescriptorReader wants no more,
// then takes over the layout and the options. The file read here is not closed here: it is dFd or
// DecodedDescriptorFd, and the destructor closes both.
int ASCII_FILE::ReadDescriptorFile() {
    int textFd = DescriptorTextFd();
    if (textFd < 0) return ERROR_FILE_READ;
    LineReader reader(textFd);
    reader.SetLineEnd(LineEndOf(textFd));
    DescriptorReader descriptor(Settings.Csv);
    bool more = true;
    while (more) {
        char* line = nullptr;
        std::size_t length = 0;
        LineReader::Result r = reader.Next(&line, &length);
        if (r == LineReader::END) break;
        if (r == LineReader::READ_ERROR) {
            // The notes on the lines before the error are shown first, as the function returns
            // without reaching the call below.
            PrintDescriptorNotes(Con, dFileName, descriptor.Finish().Notes);
            Con->Printf("\n*** Error reading ASCII Record Descriptor file %s\n    (%s)\n",
                        VisibleText(dFileName).c_str(), std::strerror(reader.Errno()));
            return ERROR_FILE_READ;
        }
        if (r == LineReader::TOO_LONG) {
            // A line that is too long does not end the reading: the descriptor reader is told of
            // it and the next line follows.
            descriptor.SkipLongLine();
        } else {
            more = descriptor.ReadLine(line, length);
        }
    }
    DescriptorText read = descriptor.Finish();
    PrintDescriptorNotes(Con, dFileName, read.Notes);
    // This must come before the layout is moved away in the next step.
    if (read.Ended) Con->Printf("...Max Index = %d\n", read.Layout.getMaxIndex());
    // Layout and options are taken over even when the status is a failure; the caller has to go by
    // the returned status.
    Layout = std::move(read.Layout);
    DescriptorOptions = std::move(read.Options);
    DescriptorOptionLines = std::move(read.OptionLines);
    if (read.Status == SUCCESS) return SUCCESS;
    Con->Printf("\n*** ASCII Record Descriptor file %s line %d: %s\n",
                VisibleText(dFileName).c_str(), read.FailureLine,
                VisibleText(read.Failure).c_str());
    return read.Status;
}

int ASCII_FILE::UseSettings(const InputSettings& settings) {
    // Only a change from off to on is checked, since the descriptor was then read with Csv off.
    bool csvNow = settings.Csv && !Settings.Csv;
    Settings = settings;
    if (csvNow && !Layout.getDelimiterTail().empty()) {
        Con->Printf(
            "\n*** ASCII Record Descriptor file %s: the delimiter \"%s\" is more than one byte, "
            "which --csv does not read; convert without --csv or with a one-byte delimiter\n",
            VisibleText(dFileName).c_str(), VisibleText(Layout.getDelimiterText()).c_str());
        return ERROR_DESCRIPTOR;
    }
    // The constructor set the reader up with the earlier settings, so it is configured and
    // attached once more.
    Records.Configure(Layout, Settings.Csv, InputLineEnd);
    Records.Attach(iFd);
    return SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Reading the input

bool ASCII_FILE::InputUnchanged() const {
    // Looks at iFd even when the passes read a decoded copy, because the copy would not show a
    // change to the input itself. A status that cannot be had counts as a change.
    FileStatus st;
    return StatusOf(iFd, &st) && st.Size == InputSize && st.MtimeNs == InputMtimeNs;
}

// The descriptor is tested first, so one file used as both is called the record descriptor. Null
// means that it is neither.
const char* ASCII_FILE::WhichInputFile(const FileStatus& st) const {
    if (DescriptorId.Is(st.Id)) return "record descriptor";
    if (InputId.Is(st.Id)) return "input";
    return nullptr;
}

int ASCII_FILE::ResetInput() {
    FileStatus st;
    // A status that cannot be read gives -1, which keeps it apart from an input that has changed.
    if (!StatusOf(iFd, &st)) return -1;
    if (!InputUnchanged()) return ERROR_INPUT_CHANGED;
    // The first pass's totals are saved before the reader is attached anew and the record number
    // goes back to 0; ReadAndParseRecord compares the second pass with them.
    PassOneRecords = RecordNumber;
    PassOneBytes = Records.BytesConsumed();
    Records.Attach(ReadFd);
    RecordNumber = 0;
    Pass = 2;
    return SUCCESS;
}

// A normal end needs both: the same totals as in the first pass and an untouched file. With 1200
// records in the first pass and 1199 in the second the answer is ERROR_INPUT_CHANGED, even if size
// and time still agree.
int ASCII_FILE::EndOfSecondPass(bool asBefore) const {
    return asBefore && InputUnchanged() ? ERROR_EOF : ERROR_INPUT_CHANGED;
}

std::size_t ASCII_FILE::EstimatedRecords() const {
    // ReadSize and not InputSize: the bytes consumed are counted in the file being read, and a
    // decoded copy can differ in length from the input.
    return EstimateRecordCount(static_cast<std::uint64_t>(ReadSize),
                               static_cast<std::uint64_t>(RecordNumber), Records.BytesConsumed());
}

int ASCII_FILE::ReadAndParseRecord() {
    int status = Records.Next();
    if (RecordReader::IsRecord(status)) {
        // Counted for each status that IsRecord accepts, and the status itself still goes back to
        // the caller.
        ++RecordNumber;
    } else if (status == ERROR_EOF && Pass == 2) {
        // Only the second pass has totals to be compared with; the end of the first is returned as
        // it is.
        return EndOfSecondPass(RecordNumber == PassOneRecords &&
                               Records.BytesConsumed() == PassOneBytes);
    }
    return status;
}

// ---------------------------------------------------------------------------------------------
// Accessors

void ASCII_FILE::getEvent(int index, std::string* Label, std::string* Date,
                          std::string* Place) const {
    const Event& slot = Layout.getEventSlot(index);
    Label->assign(slot.Label);
    Date->assign(getFieldText(slot.Date));
    // Unlike the other two strings, Place is built by appending, so what the caller's string held
    // must go first.
    Place->clear();
    for (int inx : slot.Place) {
        std::string_view part = getFieldText(inx);
        if (part.empty()) continue;
        // Empty parts leave no stray comma: "Leeds", "" and "England" give "Leeds, England".
        if (!Place->empty()) Place->append(", ");
        Place->append(part);
    }
}

void ASCII_FILE::getGedcom(int index, std::string* Label, std::string* ValueStr) const {
    const GEDCOM& slot = Layout.getGedcomSlot(index);
    Label->assign(slot.Label);
    ValueStr->assign(getFieldText(slot.Inx));
}

// The cheap tests come first and the scan of the whole file last. A delimiter byte from 0x80 to
// 0xF4 is refused, as the bytes of multi-byte characters lie in that range; '|' (0x7C) passes.
bool ASCII_FILE::InputIsUtf8(int workers) const {
    if (iFd < 0) return false;
    // A delimiter that can occur inside a UTF-8 character would cut characters into fields.
    auto delimiter = static_cast<unsigned char>(Layout.getDelimeter());
    // (A multi-byte delimiter is one whole UTF-8 character.)
    if (Layout.getDelimiterTail().empty() && delimiter >= 0x80 && delimiter <= 0xF4) return false;
    // The descriptor's tags go onto the lines as they are.
    for (int i = 0; i < Layout.getEventCount(); ++i) {
        if (!IsUtf8Text(Layout.getEventSlot(i).Label)) return false;
        if (!IsUtf8Text(Layout.getEventSlot(i).Type)) return false;
    }
    for (int i = 0; i < Layout.getGedcomCount(); ++i) {
        if (!IsUtf8Text(Layout.getGedcomSlot(i).Label)) return false;
    }
    return FileIsUtf8(iFd, static_cast<std::uint64_t>(InputSize), workers);
}

// ---------------------------------------------------------------------------------------------
// Character sets

namespace {

// "lines 3, 7" or "lines 3, 7 and 12 more" for a note.
// Why a decoding failed: the reason alone when the file could not be read, where the
// temporary copy was to go when that could not be made or written.
std::string DecodingFailure(const DecodedFile& decoded) {
    std::string why = std::strerror(decoded.Error);
    if (!decoded.InTemporary) return why;
    return "its decoded copy cannot be written in the temporary directory " +
           VisibleText(TemporaryDirectoryText()) + ": " + why;
}

std::string LineList(const std::vector<std::pair<int, int>>& lines) {
    std::string text = lines.size() == 1 ? "line" : "lines";
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i) {
        text += (i == 0 ? " " : ", ") + std::to_string(lines[i].first);
    }
    if (lines.size() > 5) text += " and " + std::to_string(lines.size() - 5) + " more";
    return text;
}

}  // namespace

int ASCII_FILE::DecodeInput(int workers) {
    std::string head(64, '\0');
    ssize_t got = ReadAt(iFd, head.data(), head.size(), 0);
    // After a failed or short read the zero bytes the string was made with must not be taken for
    // the file's contents.
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (std::string what = NotDelimitedText(head); !what.empty()) {
        Con->Printf("\n*** ASCII Input file %s is %s\n", iFileName.c_str(), what.c_str());
        return ERROR_FILE_READ;
    }
    InputCharset = ScanCharset(iFd, static_cast<std::uint64_t>(InputSize), workers);
    // Holds for the file as it stands; if a decoded copy is made, the copy's own answer replaces
    // it below.
    InputHigh = InputCharset != FileCharset::ASCII;
    std::string how;
    std::string encoding = EncodingToDecode(iFd, InputCharset, Settings, &how);
    // No encoding name means that nothing has to be decoded, and ReadFd stays the same as iFd.
    if (encoding.empty()) return SUCCESS;
    DecodedFile decoded = DecodeToUtf8(iFd, encoding);
    if (decoded.Fd < 0) {
        Con->Printf("\n*** Error decoding ASCII Input file %s from %s\n    (%s)\n",
                    VisibleText(iFileName).c_str(), encoding.c_str(),
                    DecodingFailure(decoded).c_str());
        return ERROR_FILE_READ;
    }
    // The word "all" appears when the file is read as UTF-8 in spite of some bad bytes; for
    // another encoding the message says plainly that it is not UTF-8.
    Con->Printf(".... %s is not %sUTF-8: read as %s%s\n", VisibleText(iFileName).c_str(),
                IsUtf8Name(encoding) ? "all " : "", encoding.c_str(),
                how.empty() ? "" : (": " + how).c_str());
    // From here on the records come from the copy. iFd stays open, as InputUnchanged still has to
    // look at the input.
    ReadFd = decoded.Fd;
    ReadSize = static_cast<std::int64_t>(decoded.Size);
    InputHigh = decoded.HighBytes;
    BadInputLines = std::move(decoded.BadLines);
    // The reader was attached to iFd until now and has to be moved to the copy before a record is
    // read.
    Records.Attach(ReadFd);
    return SUCCESS;
}

// Gives the file to read the descriptor from: dFd itself, or a UTF-8 copy of it. The caller must
// not close either.
int ASCII_FILE::DescriptorTextFd() {
    FileStatus st;
    std::uint64_t size = StatusOf(dFd, &st) ? static_cast<std::uint64_t>(st.Size) : 0;
    std::string encoding = EncodingToDecode(dFd, ScanCharset(dFd, size, 1), Settings);
    if (encoding.empty()) return dFd;
    DecodedFile decoded = DecodeToUtf8(dFd, encoding);
    if (decoded.Fd < 0) {
        Con->Printf("\n*** Error decoding ASCII Record Descriptor file %s from %s\n    (%s)\n",
                    VisibleText(dFileName).c_str(), encoding.c_str(),
                    DecodingFailure(decoded).c_str());
        return -1;
    }
    Con->Printf(".... %s is not %sUTF-8: read as %s\n", VisibleText(dFileName).c_str(),
                IsUtf8Name(encoding) ? "all " : "", encoding.c_str());
    // These lines are reported at once, while those of the input are kept in BadInputLines.
    if (!decoded.BadLines.empty()) {
        Con->Printf(".... %s: bytes that are no %s character, written as U+FFFD, on %s\n",
                    VisibleText(dFileName).c_str(), encoding.c_str(),
                    LineList(decoded.BadLines).c_str());
    }
    // Kept in the object so that the destructor closes the copy.
    DecodedDescriptorFd = decoded.Fd;
    return DecodedDescriptorFd;
}
