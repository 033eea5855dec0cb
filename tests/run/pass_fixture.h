// What the tests of the two passes share: the input opened for a run, the output beside it,
// the first pass line by line and the state it leaves, and inputs cut into chunks of every size.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/mystddef.h"
#include "common/utility.h"
#include "engine/ordered_work.h"
#include "fake_console.h"
#include "gedcom/family.h"
#include "gedcom/gedcom_file.h"
#include "input/ascfile.h"
#include "input_fixture.h"
#include "run/linkage_pass.h"
#include "run/record_pass.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace pass_fixture {

// ---------------------------------------------------------------------------------------------
// Opening the two sides of a conversion

// The input and descriptor already written, opened again for one run.
inline std::unique_ptr<LoadedInput> OpenInput(const std::string& input,
                                              const std::string& descriptor, bool csv) {
    auto loaded = std::make_unique<LoadedInput>();
    loaded->inputPath = input;
    loaded->descriptorPath = descriptor;
    InputSettings settings;
    settings.Csv = csv;
    loaded->file = std::make_unique<ASCII_FILE>(input.c_str(), descriptor.c_str(), &loaded->error,
                                                &loaded->console, settings);
    EXPECT_EQ(loaded->error, SUCCESS);
    if (loaded->error == SUCCESS) {
        EXPECT_EQ(loaded->file->DecodeInput(1), SUCCESS);
    }
    return loaded;
}

// The output beside the input (people.GED), dated kTestDate.
inline std::unique_ptr<GEDCOM_FILE> OpenOutput(ASCII_FILE* ascii) {
    int error = SUCCESS;
    auto gedcom =
        std::make_unique<GEDCOM_FILE>(*ascii, OutputSettings{}, &error, ascii->getConsole());
    EXPECT_EQ(error, SUCCESS);
    gedcom->WriteHeader(
        kProgramInfo,
        HeaderFacts{kTestDate, HeaderCharset(*ascii, FileNameOf(gedcom->getOutputName())),
                    FileNameOf(gedcom->getOutputName()), &ascii->getLayout().getSubmitter()});
    return gedcom;
}

inline bool PassEnded(int status) {
    return status == ERROR_EOF || status == ERROR_FILE_READ || status == ERROR_INPUT_CHANGED;
}

// A family as "ID: W<mother> H<father> C<child>...".
inline std::string Describe(const FAMILY& f) {
    std::string text = std::to_string(f.getID()) + ": W" + std::to_string(f.getMother()) + " H" +
                       std::to_string(f.getFather());
    for (int child : f.Children()) text += " C" + std::to_string(child);
    return text;
}

inline std::string Describe(const Finding& f) {
    return std::to_string(static_cast<int>(f.Kind)) + "/" + std::to_string(f.Record) + "/" +
           std::to_string(f.RefN) + "/" + std::to_string(f.Other);
}

// What linking the record taken last changed: the family list and the findings, by their
// sizes and their last entries. The inputs below give every good line numbers of its own, so
// that each line opens a family of its own that shows its number, its parents and (for a line
// without parents) whether its sex text is M, other or absent.
inline std::string Linked(const GEDCOM_FILE& gedcom) {
    const auto& families = gedcom.Families();
    const auto& findings = gedcom.Findings();
    std::string text = "families " + std::to_string(families.size());
    if (!families.empty()) text += " last " + Describe(families.back());
    text += "; findings " + std::to_string(findings.size());
    if (!findings.empty()) text += " last " + Describe(findings.back());
    return text;
}

// What the first pass made of an input: per record its status, the line of its stray quote
// and what linking it changed; how the pass ended; and the family list and findings it left.
struct FirstPass {
    std::vector<std::string> Records;
    int End = 0;
    std::vector<std::string> Families;
    std::vector<std::string> Findings;
};

inline void TakeState(const GEDCOM_FILE& gedcom, FirstPass* out) {
    for (const FAMILY& f : gedcom.Families()) out->Families.push_back(Describe(f));
    for (const Finding& f : gedcom.Findings()) out->Findings.push_back(Describe(f));
}

inline std::string RecordText(int status, int unclosedLine, const std::string& linked) {
    return "status " + std::to_string(status) + " quote line " + std::to_string(unclosedLine) +
           (linked.empty() ? "" : " -> " + linked);
}

// The first pass as the line-by-line reading does it.
inline FirstPass LineByLineFirstPass(const std::string& input, const std::string& descriptor,
                                     bool csv) {
    FirstPass pass;
    auto in = OpenInput(input, descriptor, csv);
    auto gedcom = OpenOutput(in->file.get());
    ASCII_FILE& ascii = *in->file;
    for (;;) {
        int status = ascii.ReadAndParseRecord();
        if (PassEnded(status)) {
            pass.End = status;
            break;
        }
        std::string linked;
        if (status == SUCCESS) {
            gedcom->CreateFamilyLinkage(&ascii);
            linked = Linked(*gedcom);
        } else if (status == ERROR_NO_FIELDS) {
            // The driver counts such a line in the report.
            gedcom->AddFinding(Finding{FindingKind::NO_FIELDS, ascii.getRecordNumber(), 0, 0});
        }
        pass.Records.push_back(RecordText(status, ascii.getUnclosedQuoteLine(), linked));
    }
    TakeState(*gedcom, &pass);
    return pass;
}

// The first pass through LinkagePass, with its chunks. With `plainAlone`, each record that
// TakePlain takes is taken by it (one at a time, to see what each one linked), as in the runs
// of the pass loop, and the others by Next and Take.
inline FirstPass ChunkedFirstPass(const std::string& input, const std::string& descriptor, bool csv,
                                  const PassSettings& settings, std::vector<Chunk>* chunks,
                                  bool plainAlone = false) {
    FirstPass pass;
    auto in = OpenInput(input, descriptor, csv);
    auto gedcom = OpenOutput(in->file.get());
    LinkagePass linkage(in->file.get(), gedcom.get(), settings);
    for (;;) {
        if (plainAlone && linkage.TakePlain(1) == 1) {
            pass.Records.push_back(RecordText(SUCCESS, 0, Linked(*gedcom)));
            continue;
        }
        int status = linkage.Next();
        if (PassEnded(status)) {
            pass.End = status;
            break;
        }
        std::string linked;
        int unclosed = linkage.UnclosedQuoteLine();
        if (status == SUCCESS) {
            linkage.Take();
            linked = Linked(*gedcom);
        }
        pass.Records.push_back(RecordText(status, unclosed, linked));
    }
    // The end stays the end.
    EXPECT_EQ(linkage.Next(), pass.End);
    TakeState(*gedcom, &pass);
    *chunks = linkage.Chunks();
    return pass;
}

// The chunks follow one another from the first byte of the file to its last, holding all the
// records between them, and only the last one is marked as last. True when they do.
inline bool ExpectTiling(const std::vector<Chunk>& chunks, std::size_t records,
                         std::uint64_t size) {
    EXPECT_FALSE(chunks.empty());
    if (chunks.empty()) return false;
    bool ok = true;
    std::size_t held = 0;
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        SCOPED_TRACE("chunk " + std::to_string(i));
        bool fine = c.Begin == at && c.End >= c.Begin && c.Records >= 0 &&
                    c.Last == (i + 1 == chunks.size());
        EXPECT_EQ(c.Begin, at);
        EXPECT_GE(c.End, c.Begin);
        EXPECT_GE(c.Records, 0);
        EXPECT_EQ(c.Last, i + 1 == chunks.size());
        ok = ok && fine;
        at = c.End;
        held += static_cast<std::size_t>(c.Records);
    }
    EXPECT_EQ(at, size);
    EXPECT_EQ(held, records);
    return ok && at == size && held == records;
}

// Every chunk size from 1 to 40 bytes and one that holds the whole input.
inline std::vector<std::size_t> SmallChunkSizes() {
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= 40; ++n) sizes.push_back(n);
    sizes.push_back(std::size_t{1} << 20);
    return sizes;
}

struct ChunkCase {
    const char* what;
    std::string input;
    int tooLong = 0;  // records that the line-by-line reading finds too long
};

// Runs the first pass over `input` in chunks of each size, without workers and with three,
// with and without TakePlain, and holds it against the line-by-line reading.
inline void ExpectChunkedFirstPassAsLineByLine(const ChunkCase& c, const std::string& descriptor,
                                               bool csv, const std::vector<std::size_t>& sizes) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string input = dir.Write("people.txt", c.input);
    std::string layout = dir.Write("people.DSC", descriptor);
    FirstPass expected = LineByLineFirstPass(input, layout, csv);
    ASSERT_EQ(expected.End, ERROR_EOF);
    const std::string tooLong = RecordText(ERROR_LINE_TOO_LONG, 0, "");
    ASSERT_EQ(std::count(expected.Records.begin(), expected.Records.end(), tooLong), c.tooLong);
    for (int threads : {0, 3}) {
        for (std::size_t size : sizes) {
            for (bool plain : {false, true}) {
                SCOPED_TRACE("threads " + std::to_string(threads) + ", chunks of " +
                             std::to_string(size) + " bytes" +
                             (plain ? ", plain records apart" : ""));
                std::vector<Chunk> chunks;
                FirstPass got = ChunkedFirstPass(input, layout, csv, PassSettings{threads, size},
                                                 &chunks, plain);
                EXPECT_EQ(got.Records, expected.Records);
                EXPECT_EQ(got.End, expected.End);
                EXPECT_EQ(got.Families, expected.Families);
                EXPECT_EQ(got.Findings, expected.Findings);
                bool same = got.Records == expected.Records && got.End == expected.End &&
                            got.Families == expected.Families && got.Findings == expected.Findings;
                // One failing size tells the story; the others would repeat it.
                if (!ExpectTiling(chunks, expected.Records.size(), c.input.size()) || !same) return;
            }
        }
    }
}

// Lines are "number,sex,father,mother,occupation".
const char* const kLinkLayout = "DEL=,\nREFN=1\nSEX=2\nFATHER=3\nMOTHER=4\nOCCU=5\nEND\n";

// A good line: number n, its parents 1000 + n and 2000 + n.
inline std::string Good(int n, const char* sex = "M") {
    return std::to_string(n) + "," + sex + "," + std::to_string(1000 + n) + "," +
           std::to_string(2000 + n);
}

// A line of exactly `length` bytes, a good line for number n followed by a long occupation.
inline std::string GoodOfLength(int n, std::size_t length) {
    std::string line = Good(n) + ",";
    line.append(length - line.size(), 'o');
    return line;
}

}  // namespace pass_fixture
