// The one line writer of the GEDCOM output: level, optional cross-reference, tag, optional
// value. It alone knows the form of a line: the 255-character limit with CONC continuation
// lines, the '@' escape, line breaks in values (CONT lines in texts, blanks elsewhere), the
// other control characters in values (blanks, but for tab) and in tags (blanks), and the
// CR LF at the end.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where a writer's text goes once its buffer is full: the first `size` bytes of *buffer, which
// the sink may take, leaving another buffer in its place.
class OutputSink {
public:
    virtual void Take(std::vector<char>* buffer, std::size_t size) = 0;

protected:
    ~OutputSink() = default;
};

// The start of a line that is written again and again, made once: the level, a blank, the
// tag as the writer puts it and a blank.
class LineHead {
public:
    LineHead(int level, std::string_view tag);
    int Level() const { return LevelNumber; }
    std::string_view Tag() const { return std::string_view(Text).substr(TagStart, TagLength); }
    // "1 NAME ": what comes before the value.
    std::string_view BeforeValue() const { return Text; }
    // "1 BIRT": a line without a value.
    std::string_view WithoutValue() const {
        return std::string_view(Text).substr(0, Text.size() - 1);
    }

private:
    int LevelNumber;
    std::string Text;
    std::size_t TagStart;
    std::size_t TagLength;
};

// Lines are put straight into a buffer through a cursor; with a sink the buffer goes to it
// between lines, once it holds about a megabyte, so a line is always whole in it; without one
// it grows and holds everything written.
class GedcomWriter {
public:
    explicit GedcomWriter(OutputSink* sink = nullptr) : Sink(sink) {}

    void WriteLine(int level, std::string_view tag);
    // A value that does not fit in 255 characters is continued on CONC lines at level + 1;
    // a cut never splits an "@@" or a UTF-8 character and avoids blanks and '@' where it can.
    void WriteLine(int level, std::string_view tag, std::string_view value);
    void WriteLine(const LineHead& head);
    // `plain` tells that the value is known to be plain text (see plain_text.h); otherwise the
    // writer looks. Either way the line is the one WriteLine(level, tag, value) makes.
    void WriteLine(const LineHead& head, std::string_view value, bool plain);
    // A text that may run over several lines (a NOTE, a pass-through value): each line break
    // (LF or CR LF) in it starts a CONT line at the next level; without one it is the line
    // WriteLine(head, value, plain) makes.
    void WriteText(const LineHead& head, std::string_view value, bool plain);
    // A value made of `parts`, one after the other, such as the parts of a name or a place:
    // the line is the one their joined text gives, and a plain value that fits is put
    // together in place.
    void WriteParts(const LineHead& head, std::span<const std::string_view> parts, bool plain);
    // "0 @I007@ INDI".
    void WriteRecordStart(char letter, int number, std::string_view tag);
    // "1 FAMS @F001@".
    void WritePointerLine(int level, std::string_view tag, char letter, int number);
    void WritePointerLine(const LineHead& head, char letter, int number);
    // The same with an identifier given whole ("@U1@"): "0 @U1@ SUBM", "1 SUBM @U1@".
    void WriteXrefLine(int level, std::string_view xref, std::string_view tag);
    void WritePointerLine(int level, std::string_view tag, std::string_view xref);

    // The text held, and its size.
    const char* Data() const { return OutBuf.data(); }
    std::size_t Size() const { return OutUsed; }
    // Gives the text held to the sink.
    void Flush();
    // Gives the first `size` bytes of the text held to `sink`, and forgets the text.
    void HandOver(OutputSink* sink, std::size_t size);
    // Forgets the text held, keeping the storage.
    void Clear() { OutUsed = 0; }

    // Working storage for the callers' texts of one record, kept to reuse it.
    std::string DateOut;
    std::vector<std::string_view> Parts;

private:
    // Room for `n` more bytes at the end of the buffer (which grows, but is never flushed, for
    // them); they count once EndLine(p) is done.
    char* Room(std::size_t n) {
        if (OutBuf.size() - OutUsed < n) GrowBuffer(n);
        return OutBuf.data() + OutUsed;
    }
    void GrowBuffer(std::size_t n);
    // Ends a line whose CR LF was put before `p`.
    void EndLine(char* p);
    // The value part of a line whose head is in place: escaped and continued as needed, on
    // CONC lines at `concLevel`.
    void WriteLongValue(int concLevel, std::size_t headLength, std::string_view value);

    OutputSink* Sink;
    std::vector<char> OutBuf;  // OutUsed bytes of it hold text
    std::size_t OutUsed = 0;
    std::string Escaped;
    std::string Joined;
};
