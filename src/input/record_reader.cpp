/*
 * Turns what the line reader finds into the status codes of the input and hands good lines to the
 * field splitter. Configure has to run before the first read, since it gives the delimiter to the
 * CSV reading and to the splitter alike. Next drops the fields of the record before, reads, maps
 * the outcome to a status and splits a line that is not empty.
 */
#include "input/record_reader.h"

#include "input/descriptor.h"

void RecordReader::Configure(const RecordLayout& layout, bool csv, char lineEnd) {
    Csv = csv;
    Reader.SetLineEnd(lineEnd);
    char delimiter = layout.getDelimeter();
    // Through unsigned char a delimiter above 127 stays positive, so byte 0xFF gives 255 and not
    // the -1 that means none.
    CsvDelimiter = delimiter == '\0' ? -1 : static_cast<unsigned char>(delimiter);
    Current.Configure(delimiter, layout.getMaxIndex(), layout.getDelimiterTail());
}

int RecordReader::SkipLine(std::uint64_t most) {
    switch (Reader.SkipLine(most)) {
        case LineReader::READ_ERROR:
            return ERROR_FILE_READ;
        case LineReader::END:
            return ERROR_EOF;
        default:
            return SUCCESS;
    }
}

int RecordReader::Next() {
    Current.Clear();
    Unclosed = 0;
    char* line = nullptr;
    std::size_t length = 0;
    bool unclosed = false;
    LineReader::Result result;
    if (Csv) {
        auto firstLine = static_cast<int>(Reader.LinesConsumed() + 1);
        result = Reader.NextCsv(CsvDelimiter, &line, &length, &unclosed);
        if (unclosed && result == LineReader::LINE && length > 0) Unclosed = firstLine;
    } else {
        result = Reader.Next(&line, &length);
    }
    switch (result) {
        case LineReader::END:
            return ERROR_EOF;
        case LineReader::READ_ERROR:
            return ERROR_FILE_READ;
        case LineReader::TOO_LONG:
            return ERROR_LINE_TOO_LONG;
        case LineReader::LINE:
            break;
    }
    if (length == 0) return ERROR_EOL;
    return Current.Load(line, length, Csv && !unclosed);
}

std::size_t EstimateRecordCount(std::uint64_t fileSize, std::uint64_t records,
                                std::uint64_t bytes) {
    if (records == 0 || bytes == 0 || fileSize == 0) return 0;
    // 10 records in 200 bytes of a 1000-byte file give 1000 * 10 / 200 + 1 = 51; the 1 makes up
    // for the division rounding down.
    return static_cast<std::size_t>(fileSize * records / bytes) + 1;
}
