#include "run/passes.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "common/mystddef.h"

namespace {

constexpr int kMostThreads = 8;
constexpr std::size_t kSmallestChunk = std::size_t{16} << 10;
constexpr std::size_t kLargestChunk = std::size_t{256} << 10;

// Results held ahead of the consumer: enough for every worker to have one in hand and one
// done, so that none waits while the consumer catches up.
std::size_t WindowFor(int threads) {
    return 2 * static_cast<std::size_t>(std::max(threads, 1)) + 2;
}

// Worker threads for `tasks` pieces of work: as many as asked for (none for a negative
// count), but no more than there are pieces.
int WorkersFor(int threads, std::size_t tasks) {
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 0)), tasks));
}

}  // namespace

PassSettings DefaultPassSettings(int threads, std::uint64_t inputSize) {
    PassSettings settings;
    if (threads <= 0) {
        unsigned cores = std::thread::hardware_concurrency();
        threads = static_cast<int>(std::clamp(cores, 1u, static_cast<unsigned>(kMostThreads)));
    }
    settings.Threads = threads;
    // Some sixteen chunks per worker share the work out evenly; a chunk of at most 256 KiB keeps
    // what is held ahead at a few megabytes.
    std::uint64_t share = inputSize / (static_cast<std::uint64_t>(threads) * 16);
    settings.ChunkBytes =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(share, kSmallestChunk, kLargestChunk));
    return settings;
}

// ---------------------------------------------------------------------------------------------
// Pass one

LinkagePass::LinkagePass(const ASCII_FILE* ascii, GEDCOM_FILE* gedcom, const PassSettings& settings)
    : Ascii(ascii), Gedcom(gedcom), Settings(settings) {
    int threads = settings.Threads;
    std::size_t tasks = std::numeric_limits<std::size_t>::max();
    if (ascii->getCsv()) {
        // Where a CSV record begins depends on every quote before it: one worker reads the
        // file through, a chunk at a time, while the consumer links.
        threads = WorkersFor(threads, 1);
    } else {
        std::uint64_t size = ascii->getInputSize();
        PlainChunks = static_cast<std::size_t>(
            std::max<std::uint64_t>(1, (size + Settings.ChunkBytes - 1) / Settings.ChunkBytes));
        tasks = PlainChunks;
        threads = WorkersFor(threads, tasks);
    }
    Workers.resize(static_cast<std::size_t>(std::max(threads, 1)));
    for (Worker& w : Workers) w.Reader.Configure(ascii->getLayout(), ascii->getCsv());
    if (ascii->getCsv()) Workers.front().Reader.Attach(ascii->getInputFd());
    Work = std::make_unique<OrderedWork<Part>>(
        threads, WindowFor(threads), tasks, [this](int worker, std::size_t index, Part& out) {
            return Ascii->getCsv() ? ReadCsvPart(out) : ReadPart(worker, index, out);
        });
}

// Chunk `index` of a plain file holds the lines that begin in its bytes: from index times the
// chunk size up to the next chunk's first byte, the last one up to the end of the file.
bool LinkagePass::ReadPart(int worker, std::size_t index, Part& out) {
    RecordReader& reader = Workers[static_cast<std::size_t>(worker)].Reader;
    out.Records.clear();
    out.EndStatus = SUCCESS;
    const std::uint64_t size = Settings.ChunkBytes;
    const std::uint64_t begin = static_cast<std::uint64_t>(index) * size;
    const bool last = index + 1 >= PlainChunks;
    const std::uint64_t limit = last ? std::numeric_limits<std::uint64_t>::max() : begin + size;
    if (begin == 0) {
        reader.Attach(Ascii->getInputFd(), 0, size);
    } else {
        // A line that begins before the chunk belongs to the chunk before: the reader starts at
        // the byte before and passes over the rest of that line (only its line feed, when the
        // line ended there).
        reader.Attach(Ascii->getInputFd(), begin - 1, size + 1);
        out.EndStatus = reader.SkipLine();
    }
    out.Span.Begin = reader.Position();
    while (out.EndStatus == SUCCESS && reader.Position() < limit && AddRecord(reader, out)) {
    }
    out.Span.End = std::max(out.Span.Begin, reader.Position());
    out.Span.Records = static_cast<int>(out.Records.size());
    out.Span.Last = out.EndStatus != SUCCESS;
    return out.EndStatus == SUCCESS;
}

bool LinkagePass::AddRecord(RecordReader& reader, Part& out) {
    Record rec;
    rec.Status = reader.Next();
    if (!RecordReader::IsRecord(rec.Status)) {
        out.EndStatus = rec.Status;
        return false;
    }
    rec.UnclosedLine = reader.UnclosedQuoteLine();
    if (rec.Status == SUCCESS) rec.Link = ReadLinkInput(Ascii->getLayout(), reader.Fields());
    out.Records.push_back(rec);
    return true;
}

// A CSV file is read through by the first worker's reader, a chunk's worth at a time.
bool LinkagePass::ReadCsvPart(Part& out) {
    RecordReader& reader = Workers.front().Reader;
    out.Records.clear();
    out.EndStatus = SUCCESS;
    out.Span.Begin = reader.Position();
    while (reader.Position() - out.Span.Begin < Settings.ChunkBytes && AddRecord(reader, out)) {
    }
    out.Span.End = reader.Position();
    out.Span.Records = static_cast<int>(out.Records.size());
    out.Span.Last = out.EndStatus != SUCCESS;
    return out.EndStatus == SUCCESS;
}

int LinkagePass::Next() {
    if (T.Ended != 0) return T.Ended;
    while (T.Current == nullptr || T.Position >= T.Current->Records.size()) {
        if (T.Current != nullptr && T.Current->EndStatus != SUCCESS) {
            T.Ended = T.Current->EndStatus;
            return T.Ended;
        }
        T.Current = Work->Next();
        T.Position = 0;
        if (T.Current == nullptr) {
            T.Ended = ERROR_EOF;
            return T.Ended;
        }
        T.Spans.push_back(T.Current->Span);
        Gedcom->WarmAhead();
        const Chunk& first = T.Current->Span;
        if (T.Spans.size() == 1 && !first.Last && first.End > first.Begin) {
            // The tables that grow by a line are sized once, for as many lines as the first
            // chunk promises.
            Gedcom->ReserveFor(EstimateRecordCount(Ascii->getInputSize(),
                                                   static_cast<std::uint64_t>(first.Records),
                                                   first.End - first.Begin));
        }
    }
    ++T.RecordNumber;
    return T.Current->Records[T.Position++].Status;
}

void LinkagePass::Take() {
    Gedcom->LinkPerson(T.RecordNumber, T.Current->Records[T.Position - 1].Link);
}

int LinkagePass::UnclosedQuoteLine() const {
    return T.Current == nullptr || T.Position == 0
               ? 0
               : T.Current->Records[T.Position - 1].UnclosedLine;
}

// ---------------------------------------------------------------------------------------------
// Pass two

RecordPass::RecordPass(ASCII_FILE* ascii, GEDCOM_FILE* gedcom, std::vector<Chunk> chunks,
                       const PassSettings& settings)
    : Ascii(ascii), Gedcom(gedcom), Spans(std::move(chunks)) {
    int before = 0;
    for (const Chunk& span : Spans) {
        FirstRecords.push_back(before);
        before += span.Records;
    }
    // The family list is complete: from here on the workers read it, and nothing changes it
    // until Finish().
    Gedcom->PrepareRecords(ascii->getLayout());
    int threads = WorkersFor(settings.Threads, Spans.size());
    Workers.resize(static_cast<std::size_t>(std::max(threads, 1)));
    for (Worker& w : Workers) w.Reader.Configure(ascii->getLayout(), ascii->getCsv());
    Work = std::make_unique<OrderedWork<Part>>(
        threads, WindowFor(threads), Spans.size(),
        [this](int worker, std::size_t index, Part& out) { return MakePart(worker, index, out); });
}

RecordPass::~RecordPass() {
    Work.reset();
}

bool RecordPass::MakePart(int worker, std::size_t index, Part& out) {
    const Chunk& span = Spans[index];
    RecordReader& reader = Workers[static_cast<std::size_t>(worker)].Reader;
    out.Records.clear();
    out.Text.Clear();
    out.Log.List.clear();
    out.Log.Texts.clear();
    out.EndStatus = SUCCESS;
    out.Changed = false;
    reader.Attach(Ascii->getInputFd(), span.Begin, span.End - span.Begin);
    int record = FirstRecords[index];
    for (int i = 0; i < span.Records; ++i) {
        Record rec;
        rec.Status = reader.Next();
        if (!RecordReader::IsRecord(rec.Status)) {
            // The file ended early (it changed), or could not be read.
            out.Changed = rec.Status == ERROR_EOF;
            if (rec.Status == ERROR_FILE_READ) out.EndStatus = ERROR_FILE_READ;
            break;
        }
        ++record;
        if (rec.Status == SUCCESS) {
            rec.Person = Gedcom->FormatIndividual(reader.Fields(), record, &out.Text, &out.Log);
        }
        rec.TextEnd = out.Text.Size();
        rec.FindingsEnd = out.Log.List.size();
        out.Records.push_back(rec);
    }
    if (out.EndStatus == SUCCESS && !out.Changed) {
        // The chunk must end where it ended in pass one, and the last one at the end.
        if (reader.Position() != span.End) {
            out.Changed = true;
        } else if (span.Last) {
            int status = reader.Next();
            if (status == ERROR_FILE_READ) {
                out.EndStatus = ERROR_FILE_READ;
            } else if (status != ERROR_EOF) {
                out.Changed = true;
            }
        }
    }
    return out.EndStatus == SUCCESS;
}

int RecordPass::Next() {
    if (T.Ended != 0) return T.Ended;
    while (T.Current == nullptr || T.Position >= T.Current->Records.size()) {
        if (T.Current != nullptr) {
            WriteTaken();
            T.Changed = T.Changed || T.Current->Changed;
            if (T.Current->EndStatus != SUCCESS) {
                T.Ended = T.Current->EndStatus;
                return T.Ended;
            }
        }
        T.Current = Work->Next();
        T.Position = 0;
        T.TextTaken = T.FindingsTaken = 0;
        if (T.Current == nullptr) {
            T.Ended = Ascii->EndOfSecondPass(!T.Changed);
            return T.Ended;
        }
    }
    return T.Current->Records[T.Position++].Status;
}

void RecordPass::Take() {
    const Record& rec = T.Current->Records[T.Position - 1];
    if (rec.Person >= 0) Gedcom->MarkWritten(rec.Person);
    Gedcom->AddFindings(T.Current->Log, T.FindingsTaken, rec.FindingsEnd);
    T.FindingsTaken = rec.FindingsEnd;
    T.TextTaken = rec.TextEnd;
}

void RecordPass::WriteTaken() {
    // Records are written a chunk at a time, when all of it is taken or the pass ends.
    if (T.TextTaken > 0) Gedcom->WriteText(&T.Current->Text, T.TextTaken);
    T.TextTaken = 0;
}

void RecordPass::Finish() {
    if (T.Current != nullptr) WriteTaken();
    T.Current = nullptr;
    if (T.Ended == 0) T.Ended = ERROR_USER_ABORT;
    Work->Stop();
}

// ---------------------------------------------------------------------------------------------
// The family records

void WriteFamilyRecords(GEDCOM_FILE* gedcom, const PassSettings& settings) {
    // After an abort in pass one the family list is not final yet: placeholder families are
    // dropped and the rest renumbered before any worker reads it.
    gedcom->FinishLinkage();
    std::size_t each = std::max<std::size_t>(settings.FamiliesPerPart, 1);
    std::size_t parts = (gedcom->FamilyCount() + each - 1) / each;
    int threads = WorkersFor(settings.Threads, parts);
    if (threads < 1) {
        gedcom->CreateFamilyRecords();
        return;
    }
    OrderedWork<GedcomWriter> work(threads, WindowFor(threads), parts,
                                   [gedcom, each](int, std::size_t index, GedcomWriter& out) {
                                       out.Clear();
                                       gedcom->FormatFamilies(index * each, (index + 1) * each,
                                                              &out);
                                       return true;
                                   });
    // The workers make the family records meanwhile: they only read the family list.
    gedcom->CreateMinimalRecords();
    while (GedcomWriter* part = work.Next()) gedcom->WriteText(part, part->Size());
}
