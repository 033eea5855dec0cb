#include "run/record_pass.h"

#include <algorithm>

#include "run/stop_points.h"

RecordPass::RecordPass(ASCII_FILE* ascii, GEDCOM_FILE* gedcom, std::vector<Chunk> chunks,
                       const PassSettings& settings)
    : Ascii(ascii), Gedcom(gedcom), Chunks(std::move(chunks)) {
    int before = 0;
    for (const Chunk& chunk : Chunks) {
        FirstRecords.push_back(before);
        before += chunk.Records;
    }
    // The family list is complete: from here on the workers read it, and nothing changes it
    // until Finish().
    Gedcom->FinishLinkage(RecordThreadsOf(settings));
    Gedcom->PrepareRecords(ascii->getLayout());
    // The family records come after the individual ones, but read only the family list: the
    // workers go on to them once the last chunk is handed out, and the file gets them as soon
    // as the pass and the minimal records are in (see WriteFamilyRecords). Without workers they
    // are made after the pass, as they are after an abort.
    FamiliesEach = std::max<std::size_t>(settings.FamiliesPerTask, 1);
    std::size_t familyParts = (Gedcom->FamilyCount() + FamiliesEach - 1) / FamiliesEach;
    int threads = WorkersFor(RecordThreadsOf(settings), Chunks.size() + familyParts);
    if (threads < 1) familyParts = 0;
    FamilyParts = familyParts;
    Workers.resize(static_cast<std::size_t>(std::max(threads, 1)));
    for (Worker& w : Workers)
        w.Reader.Configure(ascii->getLayout(), ascii->getCsv(), ascii->getLineEnd());
    Work = std::make_unique<OrderedWork<ChunkResult>>(
        threads, WindowFor(threads), Chunks.size() + familyParts,
        [this](int worker, std::size_t index, ChunkResult& out) {
            if (index < Chunks.size()) return MakeChunk(worker, index, out);
            std::size_t family = (index - Chunks.size()) * FamiliesEach;
            out.Text.Clear();
            Gedcom->FormatFamilies(family, family + FamiliesEach, &out.Text);
            return true;
        });
}

RecordPass::~RecordPass() {
    Work.reset();
}

bool RecordPass::MakeChunk(int worker, std::size_t index, ChunkResult& out) {
    const Chunk& chunk = Chunks[index];
    RecordReader& reader = Workers[static_cast<std::size_t>(worker)].Reader;
    out.Records.clear();
    out.Text.Clear();
    out.Log.List.clear();
    out.Log.Texts.clear();
    out.EndStatus = SUCCESS;
    out.Changed = false;
    reader.Attach(Ascii->getInputFd(), chunk.Begin, chunk.End - chunk.Begin);
    int record = FirstRecords[index];
    for (int i = 0; i < chunk.Records; ++i) {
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
        if (reader.Position() != chunk.End) {
            out.Changed = true;
        } else if (chunk.Last) {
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
    if (Consumer.Ended != 0) return Consumer.Ended;
    while (Consumer.Current == nullptr || Consumer.Position >= Consumer.Current->Records.size()) {
        if (Consumer.Current != nullptr) {
            WriteTaken();
            Consumer.Changed = Consumer.Changed || Consumer.Current->Changed;
            if (Consumer.Current->EndStatus != SUCCESS) {
                Consumer.Ended = Consumer.Current->EndStatus;
                return Consumer.Ended;
            }
        }
        // The results after the chunks' are the family records'.
        Consumer.Current = Consumer.ChunksTaken < Chunks.size() ? Work->Next() : nullptr;
        Consumer.ChunksTaken += Consumer.Current != nullptr;
        Consumer.Position = 0;
        Consumer.TextTaken = Consumer.FindingsTaken = 0;
        if (Consumer.Current == nullptr) {
            Consumer.Ended = Ascii->EndOfSecondPass(!Consumer.Changed);
            return Consumer.Ended;
        }
    }
    return Consumer.Current->Records[Consumer.Position++].Status;
}

void RecordPass::Take() {
    TakeRecord(Consumer.Current->Records[Consumer.Position - 1]);
}

int RecordPass::TakePlain(int most) {
    if (Consumer.Ended != 0 || Consumer.Current == nullptr) return 0;
    const std::vector<Record>& records = Consumer.Current->Records;
    int taken = 0;
    while (taken < most && Consumer.Position < records.size() &&
           records[Consumer.Position].Status == SUCCESS) {
        TakeRecord(records[Consumer.Position++]);
        ++taken;
    }
    return taken;
}

void RecordPass::TakeRecord(const Record& rec) {
    if (rec.Person >= 0) Gedcom->MarkWritten(rec.Person);
    Gedcom->AddFindings(Consumer.Current->Log, Consumer.FindingsTaken, rec.FindingsEnd);
    Consumer.FindingsTaken = rec.FindingsEnd;
    Consumer.TextTaken = rec.TextEnd;
}

void RecordPass::WriteTaken() {
    // Records are written a chunk at a time, when all of it is taken or the pass ends.
    if (Consumer.TextTaken > 0) Gedcom->WriteText(&Consumer.Current->Text, Consumer.TextTaken);
    Consumer.TextTaken = 0;
}

void RecordPass::Finish() {
    if (Consumer.Current != nullptr) WriteTaken();
    Consumer.Current = nullptr;
    if (Consumer.Ended == 0) Consumer.Ended = ERROR_USER_ABORT;
    // Only a pass that read every record is followed by the family records made ahead.
    FamiliesAhead = FamilyParts > 0 && Consumer.Ended == ERROR_EOF;
    if (!FamiliesAhead) Work->Stop();
}

namespace {

// A part of the minimal records or of the family records, as a worker makes it.
struct FamilyPart {
    GedcomWriter Text;
    MinimalRecords Minimal;
};

// The minimal records of people `first` to `end` into *part.
void MakeMinimalPart(GEDCOM_FILE* gedcom, std::size_t first, std::size_t end, FamilyPart* part) {
    part->Text.Clear();
    gedcom->FormatMinimalRecords(first, end, &part->Text, &part->Minimal);
}

// Puts the minimal records of the parts made, in order, into the file, and then marks their
// people.
template <typename Parts>
void TakeMinimalParts(GEDCOM_FILE* gedcom, std::size_t parts, Parts next) {
    MinimalRecords minimal;
    for (std::size_t i = 0; i < parts; ++i) {
        FamilyPart* part = next(i);
        if (part == nullptr) break;
        const MinimalRecords& made = part->Minimal;
        minimal.People.insert(minimal.People.end(), made.People.begin(), made.People.end());
        minimal.Findings.insert(minimal.Findings.end(), made.Findings.begin(), made.Findings.end());
        gedcom->WriteText(&part->Text, part->Text.Size());
    }
    gedcom->TakeMinimalRecords(minimal);
}

}  // namespace

void RecordPass::WriteFamilyRecords(const PassSettings& settings) {
    // The minimal records need the marks of the whole pass: they are made now, a part for
    // each thread at a time, while the workers go on with the family records.
    const std::size_t people = std::max<std::size_t>(settings.PeoplePerTask, 1);
    const std::size_t minimalParts = (Gedcom->PersonCount() + people - 1) / people;
    const int threads = std::max(RecordThreadsOf(settings), 1);
    std::vector<FamilyPart> made(std::min(minimalParts, static_cast<std::size_t>(threads)));
    std::size_t next = 0;
    TakeMinimalParts(Gedcom, minimalParts, [&](std::size_t i) {
        if (i == next) {
            next = std::min(i + made.size(), minimalParts);
            RunInParts(next - i, threads, 1, [&](std::size_t first, std::size_t end) {
                for (std::size_t k = first; k < end; ++k) {
                    MakeMinimalPart(Gedcom, (i + k) * people, (i + k + 1) * people, &made[k]);
                }
            });
        }
        return &made[i % made.size()];
    });
    int written = 0;
    while (ChunkResult* part = Work->Next()) {
        Gedcom->WriteText(&part->Text, part->Text.Size());
        ReachStopPoint(StopPoint::FAMILY_RECORDS, ++written);
    }
    Work->Stop();
}

void WriteFamilyRecords(GEDCOM_FILE* gedcom, const PassSettings& settings, RecordPass* pass) {
    if (pass != nullptr && pass->MakesFamilies()) {
        pass->WriteFamilyRecords(settings);
        return;
    }
    // After an abort in pass one the family list is not final yet: the families that state no
    // relationship are dropped and the rest renumbered before any worker reads it.
    gedcom->FinishLinkage(RecordThreadsOf(settings));
    std::size_t each = std::max<std::size_t>(settings.FamiliesPerTask, 1);
    std::size_t parts = (gedcom->FamilyCount() + each - 1) / each;
    int threads = WorkersFor(RecordThreadsOf(settings), parts);
    if (threads < 1) {
        gedcom->CreateFamilyRecords();
        ReachStopPoint(StopPoint::FAMILY_RECORDS, 1);
        return;
    }
    // The minimal records first, each part those of a run of people, then the family records.
    // Each part is made on a worker while the ones before it go into the file, and the people
    // of the minimal records are marked once all of them are made, so that every part reads the
    // marks as pass two left them.
    std::size_t people = std::max<std::size_t>(settings.PeoplePerTask, 1);
    std::size_t minimalParts = (gedcom->PersonCount() + people - 1) / people;
    OrderedWork<FamilyPart> work(
        threads, WindowFor(threads), minimalParts + parts,
        [gedcom, each, people, minimalParts](int, std::size_t index, FamilyPart& out) {
            if (index < minimalParts) {
                MakeMinimalPart(gedcom, index * people, (index + 1) * people, &out);
            } else {
                std::size_t family = (index - minimalParts) * each;
                out.Text.Clear();
                gedcom->FormatFamilies(family, family + each, &out.Text);
            }
            return true;
        });
    TakeMinimalParts(gedcom, minimalParts, [&](std::size_t) { return work.Next(); });
    int written = 0;
    while (FamilyPart* part = work.Next()) {
        gedcom->WriteText(&part->Text, part->Text.Size());
        ReachStopPoint(StopPoint::FAMILY_RECORDS, ++written);
    }
}
