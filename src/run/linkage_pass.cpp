#include "run/linkage_pass.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>

#include "engine/threads.h"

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
    for (Worker& w : Workers)
        w.Reader.Configure(ascii->getLayout(), ascii->getCsv(), ascii->getLineEnd());
    if (ascii->getCsv()) Workers.front().Reader.Attach(ascii->getInputFd());
    Work = std::make_unique<OrderedWork<ChunkResult>>(
        threads, WindowFor(threads), tasks,
        [this](int worker, std::size_t index, ChunkResult& out) {
            Worker& w = Workers[static_cast<std::size_t>(worker)];
            if (Ascii->getCsv()) return ReadCsvChunk(w, out);
            // Most files name nobody by name: the keys of the people's own names wait for a line
            // that does. A chunk that holds one is read again with them, and so is every chunk
            // begun after it.
            if (Settings.NameKeysAlwaysLate) return ReadChunk(w, index, out, false);
            const bool keys = NameKeysWanted.load(std::memory_order_relaxed);
            bool more = ReadChunk(w, index, out, keys);
            if (!keys && out.Names) {
                NameKeysWanted.store(true, std::memory_order_relaxed);
                more = ReadChunk(w, index, out, true);
            }
            return more;
        });
}

// Chunk `index` of a plain file holds the lines that begin in its bytes: from index times the
// chunk size up to the next chunk's first byte, the last one up to the end of the file.
bool LinkagePass::ReadChunk(Worker& w, std::size_t index, ChunkResult& out, bool ownNameKeys) {
    RecordReader& reader = w.Reader;
    out.Records.clear();
    out.Log = FindingLog{};
    out.Marriages.Clear();
    out.EndStatus = SUCCESS;
    out.OwnNameKeys = ownNameKeys;
    out.Names = false;
    const std::uint64_t size = Settings.ChunkBytes;
    const std::uint64_t begin = static_cast<std::uint64_t>(index) * size;
    const bool last = index + 1 >= PlainChunks;
    const std::uint64_t limit = last ? std::numeric_limits<std::uint64_t>::max() : begin + size;
    if (begin == 0) {
        reader.Attach(Ascii->getInputFd(), 0, size);
    } else {
        // A line that begins before the chunk belongs to the chunk before: the reader starts at
        // the byte before and passes over the rest of that line (only its line feed, when the
        // line ended there). A line that runs past the chunk leaves it without a line of its
        // own, and is looked at no further: else every chunk inside a long line would search
        // the rest of it, and skipping it would cost time quadratic in its length.
        reader.Attach(Ascii->getInputFd(), begin - 1, size + 1);
        out.EndStatus =
            reader.SkipLine(last ? std::numeric_limits<std::uint64_t>::max() : size + 1);
    }
    out.Extent.Begin = reader.Position();
    while (out.EndStatus == SUCCESS && reader.Position() < limit && AddRecord(w, out)) {
    }
    out.Extent.End = std::max(out.Extent.Begin, reader.Position());
    out.Extent.Records = static_cast<int>(out.Records.size());
    out.Extent.Last = out.EndStatus != SUCCESS;
    return out.EndStatus == SUCCESS;
}

bool LinkagePass::AddRecord(Worker& w, ChunkResult& out) {
    RecordReader& reader = w.Reader;
    Record rec;
    rec.Status = reader.Next();
    if (!RecordReader::IsRecord(rec.Status)) {
        out.EndStatus = rec.Status;
        return false;
    }
    rec.UnclosedLine = reader.UnclosedQuoteLine();
    if (rec.Status == SUCCESS) {
        rec.Link =
            ReadLinkInput(Ascii->getLayout(), reader.Fields(), &out.Marriages, out.OwnNameKeys);
        out.Names = out.Names || rec.Link.HasNames();
        if (rec.Link.Odd != 0) {
            NoteReferenceTexts(Ascii->getLayout(), reader.Fields(), rec.Link, 0, &out.Log);
        }
        // For the notes after the pass; a usual file settles both on its first lines.
        const auto last = static_cast<std::size_t>(Ascii->getLayout().getMaxIndex() + 1);
        if (w.MostFields < last)
            w.MostFields = std::max(w.MostFields, reader.Fields().FieldsOnLine());
        if (!w.SawQuote && !Ascii->getCsv()) w.SawQuote = reader.Fields().HasQuotedField();
    }
    out.Records.push_back(std::move(rec));
    return true;
}

// A CSV file is read through by the first worker's reader, a chunk's worth at a time.
bool LinkagePass::ReadCsvChunk(Worker& w, ChunkResult& out) {
    RecordReader& reader = w.Reader;
    out.Records.clear();
    out.Log = FindingLog{};
    out.Marriages.Clear();
    out.EndStatus = SUCCESS;
    out.OwnNameKeys = true;
    out.Names = false;
    out.Extent.Begin = reader.Position();
    while (reader.Position() - out.Extent.Begin < Settings.ChunkBytes && AddRecord(w, out)) {
    }
    out.Extent.End = reader.Position();
    out.Extent.Records = static_cast<int>(out.Records.size());
    out.Extent.Last = out.EndStatus != SUCCESS;
    return out.EndStatus == SUCCESS;
}

int LinkagePass::Next() {
    if (Consumer.Ended != 0) return Consumer.Ended;
    while (Consumer.Current == nullptr || Consumer.Position >= Consumer.Current->Records.size()) {
        if (Consumer.Current != nullptr && Consumer.Current->EndStatus != SUCCESS) {
            Consumer.Ended = Consumer.Current->EndStatus;
            return Consumer.Ended;
        }
        Consumer.Current = Work->Next();
        Consumer.Position = 0;
        Consumer.FindingsTaken = 0;
        if (Consumer.Current == nullptr) {
            Consumer.Ended = ERROR_EOF;
            return Consumer.Ended;
        }
        Chunk& extent = Consumer.Current->Extent;
        if (!Consumer.Chunks.empty() && extent.Records == 0 &&
            extent.Begin < Consumer.Chunks.back().End) {
            // A chunk inside a long line that the chunk before holds: it holds nothing, at the
            // end of that line.
            extent.Begin = extent.End = Consumer.Chunks.back().End;
        }
        Consumer.Chunks.push_back(extent);
        Gedcom->WarmAhead();
        const Chunk& first = Consumer.Current->Extent;
        if (Consumer.Chunks.size() == 1 && !first.Last && first.End > first.Begin) {
            // The tables that grow by a line are sized once, for as many people as the first
            // chunk promises: its lines that give a person, not its blank or broken ones.
            std::uint64_t people = 0;
            for (const Record& rec : Consumer.Current->Records) people += rec.Status == SUCCESS;
            Gedcom->ReserveFor(
                EstimateRecordCount(Ascii->getInputSize(), people, first.End - first.Begin));
        }
        // From the first line that names a person by name on, the linkage keeps every line's
        // own names: a chunk read ahead without them is read again for them.
        if (Consumer.Current->Names) NameKeysWanted.store(true, std::memory_order_relaxed);
        if (!Consumer.Current->OwnNameKeys &&
            (Consumer.Current->Names || Gedcom->NamesKeptFrom() != 0)) {
            if (int status = ReadOwnNameKeysAgain(); status != SUCCESS) {
                Consumer.Ended = status;
                return status;
            }
        }
    }
    ++Consumer.RecordNumber;
    int status = Consumer.Current->Records[Consumer.Position++].Status;
    if (status == ERROR_NO_FIELDS) {
        Gedcom->AddFinding(Finding{FindingKind::NO_FIELDS, Consumer.RecordNumber, 0, 0});
    }
    return status;
}

void LinkagePass::Take() {
    TakeLink(Consumer.Current->Records[Consumer.Position - 1].Link);
}

int LinkagePass::TakePlain(int most) {
    if (Consumer.Ended != 0 || Consumer.Current == nullptr) return 0;
    const std::vector<Record>& records = Consumer.Current->Records;
    int taken = 0;
    while (taken < most && Consumer.Position < records.size()) {
        const Record& rec = records[Consumer.Position];
        if (rec.Status != SUCCESS || rec.UnclosedLine != 0) break;
        ++Consumer.Position;
        ++Consumer.RecordNumber;
        TakeLink(rec.Link);
        ++taken;
    }
    return taken;
}

void LinkagePass::TakeLink(const LinkInput& link) {
    if (link.Odd != 0) {
        FindingLog& log = Consumer.Current->Log;
        std::size_t first = Consumer.FindingsTaken;
        std::size_t end = first + static_cast<std::size_t>(std::popcount(link.Odd));
        for (std::size_t i = first; i < end; ++i) log.List[i].Record = Consumer.RecordNumber;
        Gedcom->AddFindings(log, first, end);
        Consumer.FindingsTaken = end;
    }
    Gedcom->LinkPerson(Consumer.RecordNumber, link);
}

template <typename Visit>
int LinkagePass::ReadAgain(int end, int threads, Visit visit) {
    // The chunks that hold the records before `end`, and the number of each one's first.
    std::vector<int> firsts;
    for (int record = 1; firsts.size() < Consumer.Chunks.size() && record < end;) {
        firsts.push_back(record);
        record += Consumer.Chunks[firsts.size() - 1].Records;
    }
    auto readOne = [&](Worker& w, ChunkResult& out, std::size_t chunk) {
        bool more = Ascii->getCsv() ? ReadCsvChunk(w, out) : ReadChunk(w, chunk, out, true);
        for (std::size_t k = 0; k < out.Records.size(); ++k) {
            const int record = firsts[chunk] + static_cast<int>(k);
            if (record >= end) break;
            if (out.Records[k].Status == SUCCESS) visit(chunk, record, out.Records[k].Link);
        }
        return more || out.EndStatus == ERROR_EOF ? SUCCESS : out.EndStatus;
    };
    auto newWorker = [this] {
        auto w = std::make_unique<Worker>();
        w->Reader.Configure(Ascii->getLayout(), Ascii->getCsv(), Ascii->getLineEnd());
        return w;
    };
    if (Ascii->getCsv()) {
        // Where a CSV record begins depends on every quote before it: read from the start.
        auto w = newWorker();
        w->Reader.Attach(Ascii->getInputFd());
        ChunkResult out;
        for (std::size_t chunk = 0; chunk < firsts.size(); ++chunk) {
            if (int status = readOne(*w, out, chunk); status != SUCCESS) return status;
        }
        return SUCCESS;
    }
    std::vector<int> failed(firsts.size(), SUCCESS);
    RunInParts(firsts.size(), threads, 1, [&](std::size_t begin, std::size_t stop) {
        auto w = newWorker();
        ChunkResult out;
        for (std::size_t chunk = begin; chunk < stop; ++chunk) {
            failed[chunk] = readOne(*w, out, chunk);
            if (failed[chunk] != SUCCESS) return;
        }
    });
    for (int status : failed) {
        if (status != SUCCESS) return status;
    }
    return SUCCESS;
}

int LinkagePass::ReadOwnNameKeysAgain() {
    std::vector<Record>& records = Consumer.Current->Records;
    if (records.empty()) return SUCCESS;
    if (Again == nullptr) {
        Again = std::make_unique<Worker>();
        Again->Reader.Configure(Ascii->getLayout(), Ascii->getCsv(), Ascii->getLineEnd());
    }
    ChunkResult again;
    ReadChunk(*Again, Consumer.Chunks.size() - 1, again, true);
    if (again.EndStatus != SUCCESS && again.EndStatus != ERROR_EOF) return again.EndStatus;
    if (again.Records.size() != records.size()) return ERROR_INPUT_CHANGED;
    for (std::size_t k = 0; k < records.size(); ++k) {
        LinkInput& link = records[k].Link;
        const LinkInput& read = again.Records[k].Link;
        link.NameKey = read.NameKey;
        link.ShortNameKey = read.ShortNameKey;
        link.Born = read.Born;
    }
    Consumer.Current->OwnNameKeys = true;
    return SUCCESS;
}

int LinkagePass::AddEarlierNames() {
    const int from = Gedcom->NamesKeptFrom();
    if (!Gedcom->NamesGiven() || from <= 1) return SUCCESS;
    // Each chunk's names in a list of its own, handed over in input order.
    std::vector<std::vector<FamilyLinkage::NamedPerson>> names(Consumer.Chunks.size());
    int status = ReadAgain(from, Settings.Threads,
                           [&](std::size_t chunk, int record, const LinkInput& line) {
                               Gedcom->AddNamesOf(record, line, &names[chunk]);
                           });
    if (status != SUCCESS) return status;
    for (const auto& chunk : names) Gedcom->TakeNamedPeople(chunk);
    return SUCCESS;
}

int LinkagePass::MostFields() const {
    std::size_t most = 0;
    for (const Worker& w : Workers) most = std::max(most, w.MostFields);
    return static_cast<int>(most);
}

bool LinkagePass::SawQuotedField() const {
    for (const Worker& w : Workers) {
        if (w.SawQuote) return true;
    }
    return false;
}

std::uint64_t LinkagePass::BytesScanned() const {
    std::uint64_t total = 0;
    for (const Worker& w : Workers) total += w.Reader.BytesScanned();
    return total;
}

int LinkagePass::UnclosedQuoteLine() const {
    return Consumer.Current == nullptr || Consumer.Position == 0
               ? 0
               : Consumer.Current->Records[Consumer.Position - 1].UnclosedLine;
}
