#include "input/ascfile.h"

#include <unistd.h>

#include <cstring>
#include <new>

#include "common/utility.h"
#include "console/console.h"
#include "console/visible_text.h"
#include "engine/file_io.h"
#include "input/charset.h"
#include "input/decoder.h"

namespace {

// The file name given, or else the one typed on the console after `prompt`. False after a
// message naming `what` when the console input has ended.
bool NameOrAsk(const char* given, const char* prompt, const char* what, Console* Con,
               std::string* name) {
    if (given != nullptr) {
        *name = given;
        return true;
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

}  // namespace

ASCII_FILE::ASCII_FILE(const char* AsciiName, const char* DescName, int* Error, Console* console,
                       const InputSettings& settings)
    : Con(console), Settings(settings) {
    *Error = OpenInput(AsciiName);
    if (*Error != SUCCESS) return;
    *Error = OpenDescriptor(DescName);
    if (*Error != SUCCESS) return;
    *Error = ReadDescriptorFile();
    if (*Error != SUCCESS) return;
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
    iFd = OpenOrTell(iFileName, true, "ASCII Input", Con);
    if (iFd < 0) return ERROR_FILE_OPEN;
    InputId = IdentityOf(iFd);
    InputLineEnd = LineEndOf(iFd);
    FileStatus st;
    if (StatusOf(iFd, &st)) {
        InputSize = st.Size;
        InputMtimeNs = st.MtimeNs;
    }
    ReadFd = iFd;
    ReadSize = InputSize;
    return SUCCESS;
}

int ASCII_FILE::OpenDescriptor(const char* DescName) {
    std::string str;
    if (!NameOrAsk(DescName, "Enter ASCII Record Descriptor file name: ", "descriptor", Con,
                   &str)) {
        return ERROR_NO_NAME;
    }
    bool defaultExt = false;
    if (str.empty()) {
        str = WithExtension(iFileName, ".DSC");
        defaultExt = true;
    } else if (!HasExtension(str)) {
        str += ".DSC";
        defaultExt = true;
    }
    if (defaultExt) Con->Printf(".... Description filename defaulted to %s\n", str.c_str());
    dFileName = str;
    dFd = OpenOrTell(dFileName, false, "ASCII Record Descriptor", Con);
    if (dFd < 0) return ERROR_FILE_OPEN;
    DescriptorId = IdentityOf(dFd);
    return SUCCESS;
}

ASCII_FILE::~ASCII_FILE() {
    if (ReadFd >= 0 && ReadFd != iFd) close(ReadFd);
    if (iFd >= 0) close(iFd);
    if (dFd >= 0) close(dFd);
    if (DecodedDescriptorFd >= 0) close(DecodedDescriptorFd);
}

// ---------------------------------------------------------------------------------------------
// Reading the input

bool ASCII_FILE::InputUnchanged() const {
    FileStatus st;
    return StatusOf(iFd, &st) && st.Size == InputSize && st.MtimeNs == InputMtimeNs;
}

const char* ASCII_FILE::WhichInputFile(const FileStatus& st) const {
    if (DescriptorId.Is(st.Id)) return "record descriptor";
    if (InputId.Is(st.Id)) return "input";
    return nullptr;
}

int ASCII_FILE::ResetInput() {
    FileStatus st;
    if (!StatusOf(iFd, &st)) return -1;
    if (!InputUnchanged()) return ERROR_INPUT_CHANGED;
    PassOneRecords = RecordNumber;
    PassOneBytes = Records.BytesConsumed();
    Records.Attach(ReadFd);
    RecordNumber = 0;
    Pass = 2;
    return SUCCESS;
}

int ASCII_FILE::EndOfSecondPass(bool asBefore) const {
    return asBefore && InputUnchanged() ? ERROR_EOF : ERROR_INPUT_CHANGED;
}

std::size_t ASCII_FILE::EstimatedRecords() const {
    return EstimateRecordCount(static_cast<std::uint64_t>(ReadSize),
                               static_cast<std::uint64_t>(RecordNumber), Records.BytesConsumed());
}

int ASCII_FILE::ReadAndParseRecord() {
    int status = Records.Next();
    if (RecordReader::IsRecord(status)) {
        ++RecordNumber;
    } else if (status == ERROR_EOF && Pass == 2) {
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
    Place->clear();
    for (int inx : slot.Place) {
        std::string_view part = getFieldText(inx);
        if (part.empty()) continue;
        if (!Place->empty()) Place->append(", ");
        Place->append(part);
    }
}

void ASCII_FILE::getGedcom(int index, std::string* Label, std::string* ValueStr) const {
    const GEDCOM& slot = Layout.getGedcomSlot(index);
    Label->assign(slot.Label);
    ValueStr->assign(getFieldText(slot.Inx));
}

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
    InputCharset = ScanCharset(iFd, static_cast<std::uint64_t>(InputSize), workers);
    InputHigh = InputCharset != FileCharset::ASCII;
    std::string encoding = EncodingToDecode(iFd, InputCharset, Settings);
    if (encoding.empty()) return SUCCESS;
    DecodedFile decoded = DecodeToUtf8(iFd, encoding);
    if (decoded.Fd < 0) {
        Con->Printf("\n*** Error decoding ASCII Input file %s from %s\n    (%s)\n",
                    VisibleText(iFileName).c_str(), encoding.c_str(),
                    DecodingFailure(decoded).c_str());
        return ERROR_FILE_READ;
    }
    Con->Printf(".... %s is not UTF-8: read as %s\n", VisibleText(iFileName).c_str(),
                encoding.c_str());
    ReadFd = decoded.Fd;
    ReadSize = static_cast<std::int64_t>(decoded.Size);
    InputHigh = decoded.HighBytes;
    BadInputLines = std::move(decoded.BadLines);
    Records.Attach(ReadFd);
    return SUCCESS;
}

int ASCII_FILE::DescriptorText() {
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
    Con->Printf(".... %s is not UTF-8: read as %s\n", VisibleText(dFileName).c_str(),
                encoding.c_str());
    if (!decoded.BadLines.empty()) {
        Con->Printf(".... %s: bytes that are no %s character, written as U+FFFD, on %s\n",
                    VisibleText(dFileName).c_str(), encoding.c_str(),
                    LineList(decoded.BadLines).c_str());
    }
    DecodedDescriptorFd = decoded.Fd;
    return DecodedDescriptorFd;
}

const char* ASCII_FILE::OutputCharset() const {
    if (Settings.Ansi) return "ANSI";
    // A lone delimiter byte above 127 (only bytes as they come have one) splits fields inside
    // characters: no promise of UTF-8 can hold. A UTF-8 character as the delimiter splits none.
    if (static_cast<unsigned char>(Layout.getDelimeter()) >= 0x80 &&
        Layout.getDelimiterTail().empty())
        return "ANSI";
    auto ascii = [](const std::string& text) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
    };
    bool high = InputHigh;
    for (int i = 0; i < Layout.getEventCount(); ++i) {
        high = high || !ascii(Layout.getEventSlot(i).Label);
    }
    for (int i = 0; i < Layout.getGedcomCount(); ++i) {
        high = high || !ascii(Layout.getGedcomSlot(i).Label);
    }
    const SUBMITTER& s = Layout.getSubmitter();
    for (const auto* part : {&s.FirstName, &s.MiddleName, &s.LastName, &s.Addr1, &s.Addr2, &s.City,
                             &s.State, &s.Zip, &s.Phone}) {
        high = high || (*part && !ascii(**part));
    }
    return high ? "UTF-8" : "ASCII";
}
