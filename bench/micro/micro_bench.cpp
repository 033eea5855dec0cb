// Micro-benchmarks of the three steps that a conversion repeats for every person: reading and
// splitting a line, the family linkage, and writing the individual record. They run on the
// synthetic populations that the build generates (bench/gen_population.py, seed 1).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "gedcom/gedcom_file.h"
#include "input/ascfile.h"
#include "run/rowkin.h"

namespace {

class NullConsole : public Console {
public:
    void Print(std::string_view) override {}
    bool ReadLine(std::string*) override { return false; }
    int CursorColumn() override { return 0; }
    int CursorRow() override { return 0; }
    bool CanMoveCursor() override { return false; }
    void MoveCursor(int, int) override {}
    bool KeyPending() override { return false; }
    int ReadKey() override { return KEY_INTERRUPT; }
};

std::string Population(std::int64_t people) {
    return std::string(ROWKIN_BENCH_DATA) + "/pop-ascii-" + std::to_string(people) + "-s1";
}

// The population's input side, opened and with its descriptor read.
struct Input {
    explicit Input(std::int64_t people) {
        std::string base = Population(people);
        std::string txt = base + ".txt", dsc = base + ".DSC";
        File = std::make_unique<ASCII_FILE>(txt.c_str(), dsc.c_str(), &Error, &Con);
        struct stat st;
        if (stat(txt.c_str(), &st) == 0) Bytes = st.st_size;
        // A first pass, so that each later one is a second pass over the same lines.
        if (Error == SUCCESS) {
            while (File->ReadAndParseRecord() != ERROR_EOF) {
            }
        }
    }
    bool Ok(benchmark::State& state) {
        if (Error == SUCCESS) return true;
        state.SkipWithError("the population cannot be opened: build the rowkin_micro target");
        return false;
    }
    NullConsole Con;
    int Error = SUCCESS;
    std::unique_ptr<ASCII_FILE> File;
    std::int64_t Bytes = 0;
};

// Reads the population from its first line to its end; the callback sees each split line.
template <typename Visit>
int OnePass(ASCII_FILE* file, Visit&& visit) {
    file->ResetInput();
    int lines = 0;
    for (;;) {
        int status = file->ReadAndParseRecord();
        if (status == SUCCESS) {
            visit();
        } else if (status != ERROR_EOL && status != ERROR_NO_FIELDS &&
                   status != ERROR_LINE_TOO_LONG) {
            return lines;  // the end, or a file that changed
        }
        ++lines;
    }
}

// Reading every line with the fields that the linkage pass asks for.
void BM_ReadLinkageFields(benchmark::State& state) {
    Input in(state.range(0));
    if (!in.Ok(state)) return;
    ASCII_FILE* f = in.File.get();
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines += OnePass(f, [&] {
            benchmark::DoNotOptimize(f->getRefN());
            benchmark::DoNotOptimize(f->getSex());
            benchmark::DoNotOptimize(f->getFather());
            benchmark::DoNotOptimize(f->getMother());
        });
    }
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.Bytes);
}
BENCHMARK(BM_ReadLinkageFields)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Reading every line split into all of its fields, as the record pass asks for them.
void BM_ReadAllFields(benchmark::State& state) {
    Input in(state.range(0));
    if (!in.Ok(state)) return;
    ASCII_FILE* f = in.File.get();
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines += OnePass(
            f, [&] { benchmark::DoNotOptimize(f->getFieldText(f->getLayout().getMaxIndex())); });
    }
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.Bytes);
}
BENCHMARK(BM_ReadAllFields)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Pass one (the read included) and the spouse index that pass two asks first.
void BM_Linkage(benchmark::State& state) {
    Input in(state.range(0));
    if (!in.Ok(state)) return;
    std::string out = Population(state.range(0)) + ".bench.GED";
    ProgramInfo info = kProgramInfo;
    std::int64_t lines = 0;
    for (auto _ : state) {
        int error = SUCCESS;
        GEDCOM_FILE ged(*in.File, OutputSettings{out, DateOrder::AS_WRITTEN}, &error,
                        in.File->getConsole());
        ged.WriteHeader(info, HeaderFacts{LocalDate{1, 1, 2000}, in.File->InputIsUtf8(1), out});
        lines += OnePass(in.File.get(), [&] { ged.CreateFamilyLinkage(in.File.get()); });
        benchmark::DoNotOptimize(ged.FindMarriage(1).size());
        state.counters["families"] = static_cast<double>(ged.Families().size());
    }
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_Linkage)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Pass two (the read included) and the family records, into a file; pass one is not timed.
void BM_Records(benchmark::State& state) {
    Input in(state.range(0));
    if (!in.Ok(state)) return;
    std::string out = Population(state.range(0)) + ".bench.GED";
    ProgramInfo info = kProgramInfo;
    std::int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int error = SUCCESS;
        auto ged = std::make_unique<GEDCOM_FILE>(
            *in.File, OutputSettings{out, DateOrder::AS_WRITTEN}, &error, in.File->getConsole());
        ged->WriteHeader(info, HeaderFacts{LocalDate{1, 1, 2000}, in.File->InputIsUtf8(1), out});
        OnePass(in.File.get(), [&] { ged->CreateFamilyLinkage(in.File.get()); });
        ged->FindMarriage(1);
        state.ResumeTiming();
        lines += OnePass(in.File.get(), [&] { ged->CreateIndividualRecord(in.File.get()); });
        ged->CreateFamilyRecords();
        ged->Close();
        state.PauseTiming();
        ged.reset();
        std::remove(out.c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_Records)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
