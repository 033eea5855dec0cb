// The input side of a conversion: the delimited input file, the record descriptor that maps
// its fields, and the fields of the line read last. The passes read the input through the same
// RecordReader in chunks of their own; ReadAndParseRecord is the one-line-at-a-time form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_identity.h"
#include "common/mystddef.h"
#include "common/printf_format.h"
#include "input/charset.h"
#include "input/descriptor.h"
#include "input/input_settings.h"
#include "input/line_fields.h"
#include "input/record_reader.h"

class Console;

// The input name that stands for standard input: its lines are copied to a temporary file.
inline constexpr const char* kStandardInputName = "-";

class ASCII_FILE {
public:
    // Opens the input and the descriptor (asking on `console` for a name that is null), reads the
    // descriptor and sets up the field table. *Error must hold SUCCESS on entry and receives
    // a failure status: ERROR_FILE_OPEN, ERROR_NO_NAME or ERROR_MEMORY_ALLOCATION.
    ASCII_FILE(const char* AsciiName, const char* DescName, int* Error, Console* console,
               const InputSettings& settings = {});
    ~ASCII_FILE();
    ASCII_FILE(const ASCII_FILE&) = delete;
    ASCII_FILE& operator=(const ASCII_FILE&) = delete;

    // Back to the first line for the second pass. SUCCESS, -1 when the file cannot be
    // repositioned, ERROR_INPUT_CHANGED when it was changed since it was opened.
    int ResetInput();
    // Reads the next line and splits it into fields (RecordReader::Next). SUCCESS, ERROR_EOF,
    // ERROR_EOL (empty line), ERROR_NO_FIELDS (no delimiter in a multi-field layout),
    // ERROR_LINE_TOO_LONG, ERROR_FILE_READ, ERROR_INPUT_CHANGED (the second pass read other
    // lines than the first, or the file was written to since it was opened).
    int ReadAndParseRecord();
    // Number of the line read last in this pass, 1 for the first (with CSV: of the record).
    int getRecordNumber() const { return RecordNumber; }
    // With CSV: the line on which the record read last begins when it held a stray quote.
    int getUnclosedQuoteLine() const { return Records.UnclosedQuoteLine(); }
    // About how many lines the input holds, from its size and the lines read so far in this
    // pass (0 before the first): for sizing tables ahead.
    std::size_t EstimatedRecords() const;
    // How the second pass ends once it has read all it reads: ERROR_EOF when it read the
    // records the first pass read (`asBefore`) from a file still as it was opened,
    // ERROR_INPUT_CHANGED otherwise. A change in place that keeps the size and the lines is
    // seen by the file's time.
    int EndOfSecondPass(bool asBefore) const;

    // Reads the descriptor (see ReadDescriptorText) and prints its notes. SUCCESS,
    // ERROR_FILE_READ or ERROR_DESCRIPTOR (a delimiter that cannot be used, a family event
    // without a SPOUSE field).
    int ReadDescriptorFile();
    // The layout the descriptor sets up; the keyword handlers fill it in.
    const RecordLayout& getLayout() const { return Layout; }
    RecordLayout& getLayout() { return Layout; }
    // The words of the descriptor's @OPTIONS lines, and the line of each.
    const std::vector<std::string>& getDescriptorOptions() const { return DescriptorOptions; }
    const std::vector<int>& getDescriptorOptionLines() const { return DescriptorOptionLines; }
    // Reads the input with `settings` from now on (the run's options once the descriptor's
    // are added). SUCCESS, or ERROR_DESCRIPTOR when the layout's delimiter cannot be read so.
    int UseSettings(const InputSettings& settings);

    // Accessors: the datum of the current line, null when absent.
    const char* getIfilename() const { return iFileName.c_str(); }
    const char* getDfilename() const { return dFileName.c_str(); }
    const char* getRefN() const { return FieldAt(Layout.getRefnInx()); }
    const char* getMother() const { return FieldAt(Layout.getMotherInx()); }
    const char* getFather() const { return FieldAt(Layout.getFatherInx()); }
    const char* getSex() const { return FieldAt(Layout.getSexInx()); }
    const char* getOccupation() const { return FieldAt(Layout.getOccupationInx()); }
    const char* getFirstName() const { return FieldAt(Layout.getNameIndex().First); }
    const char* getLastName() const { return FieldAt(Layout.getNameIndex().Last); }
    const char* getMiddleName() const { return FieldAt(Layout.getNameIndex().Middle); }
    // The text of field index `index` (any number; -1 and indexes past the layout give an
    // absent field) as a view, empty when absent; valid until the next read.
    std::string_view getFieldText(int index) const { return Records.Fields().Text(index); }
    // The fields of the line read last.
    const LineFields& getLine() const { return Records.Fields(); }
    // Event slot `index`: its tag, its date text and its place parts joined with ", ".
    void getEvent(int index, std::string* Label, std::string* Date, std::string* Place) const;
    // Pass-through slot `index`: its tag and its value text (empty when the field is).
    void getGedcom(int index, std::string* Label, std::string* ValueStr) const;

    // Scans the input's character set, on up to `workers` threads, and decodes input that is
    // not UTF-8 (EncodingToDecode) into a temporary file of UTF-8 that both passes then read.
    // SUCCESS, or ERROR_FILE_READ after a message.
    int DecodeInput(int workers);
    // Bytes above 127 in the input as the passes read it (after DecodeInput), for the header's
    // CHAR line (HeaderCharset).
    bool InputHasHighBytes() const { return InputHigh; }
    bool getAnsi() const { return Settings.Ansi; }
    // Lines of the input (from 1) with bytes that could not be decoded, and how many.
    const std::vector<std::pair<int, int>>& getUndecodedLines() const { return BadInputLines; }
    // True when the input holds bytes above 127 and all of it, and every tag the descriptor
    // gives, is valid UTF-8, and the delimiter cannot cut a UTF-8 character. Reads the whole
    // input, on up to `workers` threads.
    bool InputIsUtf8(int workers) const;
    // "input" or "record descriptor" when `st` describes one of the two files, else null.
    const char* WhichInputFile(const FileStatus& st) const;
    // Size and modification time of the input are those it had when it was opened.
    bool InputUnchanged() const;
    // The descriptor to read the input through (for readers of its own: the decoded text when
    // the input was decoded), and its size.
    int getInputFd() const { return ReadFd; }
    std::uint64_t getInputSize() const { return static_cast<std::uint64_t>(ReadSize); }
    bool getCsv() const { return Settings.Csv; }
    // The byte that ends the input's lines: LF, or CR (see LineEndOf).
    char getLineEnd() const { return InputLineEnd; }
    Console* getConsole() const { return Con; }

private:
    const char* FieldAt(int index) const { return Records.Fields().FieldAt(index); }
    int OpenInput(const char* AsciiName);
    int OpenDescriptor(const char* DescName);
    // The descriptor to read the record descriptor through: dFd, or its decoded text.
    int DescriptorTextFd();

    Console* Con;
    InputSettings Settings;
    std::string iFileName;
    std::string dFileName;
    int iFd = -1;
    int dFd = -1;
    RecordLayout Layout;
    RecordReader Records;

    int RecordNumber = 0;
    std::vector<std::string> DescriptorOptions;
    std::vector<int> DescriptorOptionLines;
    int Pass = 1;
    int PassOneRecords = 0;
    std::uint64_t PassOneBytes = 0;
    FileIdentity InputId;
    FileIdentity DescriptorId;
    std::int64_t InputSize = 0;
    char InputLineEnd = '\n';
    std::int64_t InputMtimeNs = 0;
    int ReadFd = -1;  // iFd, or the decoded input
    std::int64_t ReadSize = 0;
    int DecodedDescriptorFd = -1;
    FileCharset InputCharset = FileCharset::OTHER;
    bool InputHigh = true;  // bytes above 127 in the input as read
    std::vector<std::pair<int, int>> BadInputLines;
};
