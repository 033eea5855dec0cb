// The output file as a file: its name, the files it must never replace, the temporary file
// that is renamed into place, write errors and the partial file of an abort.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "ged_util.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

const char* const kLayout = "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEND\n";
const char* const kInput = "13,Lind,Carl,M,11,12\n14,Lind,Ida,F,11,12\n";

// A console that runs `hook` at every poll of the keyboard, with the poll's number.
class HookConsole : public FakeConsole {
public:
    std::function<void(int)> hook;
    bool KeyPending() override {
        bool pending = FakeConsole::KeyPending();
        if (hook) hook(Polls());
        return pending;
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// The output name: the input name up to the first '.' of its file-name part, then ".GED".
TEST(GedcomFile, OutputName) {
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"people.txt", "people.GED"},
        {"people", "people.GED"},
        {"people.old.txt", "people.GED"},
        {"Kin.Folk.txt", "Kin.GED"},
        {"back.up/people.txt", "back.up/people.GED"},
        {"./people.txt", "./people.GED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TempDir dir;
        mkdir((dir / "back.up").c_str(), 0755);
        dir.Write(c.input, kInput);
        dir.Write("d.DSC", kLayout);
        RunResult r = RunIn(dir.path(), {c.input, "d.DSC"});
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        std::string ged = ReadFile(dir / c.output);
        EXPECT_EQ(ged.substr(0, ExpectedHeader(c.output).size()), ExpectedHeader(c.output));
        EXPECT_FALSE(FileExists(dir / ".GED"));
        EXPECT_FALSE(FileExists(dir / "back.GED"));
    }
}

// The output never replaces the input or the descriptor, under their own names or another
// one; no pass runs and both files stay as they were.
TEST(GedcomFile, NeverReplacesInputOrDescriptor) {
    struct Case {
        const char* what;
        const char* input;
        const char* descriptor;
        const char* symlinkTarget;   // people.GED becomes a symbolic link to this
        const char* hardLinkTarget;  // or a hard link to this
        const char* message;
    } cases[] = {
        {"the input's own name", "people.GED", "people.DSC", nullptr, nullptr,
         "\n*** Output file people.GED is the input file; it is not overwritten\n"},
        {"the descriptor's own name", "people.txt", "people.GED", nullptr, nullptr,
         "\n*** Output file people.GED is the record descriptor file; it is not overwritten\n"},
        {"a symbolic link to the input", "people.txt", "people.DSC", "people.txt", nullptr,
         "\n*** Output file people.GED is the input file; it is not overwritten\n"},
        {"a hard link to the descriptor", "people.txt", "people.DSC", nullptr, "people.DSC",
         "\n*** Output file people.GED is the record descriptor file; it is not overwritten\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write(c.input, kInput);
        dir.Write(c.descriptor, kLayout);
        if (c.symlinkTarget != nullptr) {
            ASSERT_EQ(symlink(c.symlinkTarget, (dir / "people.GED").c_str()), 0);
        }
        if (c.hardLinkTarget != nullptr) {
            ASSERT_EQ(link((dir / c.hardLinkTarget).c_str(), (dir / "people.GED").c_str()), 0);
        }
        std::vector<std::string> before = ListDir(dir.path());
        RunResult r = RunIn(dir.path(), {c.input, c.descriptor});
        EXPECT_EQ(r.status, EXIT_FAILED);
        EXPECT_TRUE(Contains(r.transcript, c.message)) << r.transcript;
        EXPECT_FALSE(Contains(r.transcript, "Creating family Linkages")) << r.transcript;
        EXPECT_FALSE(Contains(r.transcript, "conversion Complete")) << r.transcript;
        EXPECT_EQ(ReadFile(dir / c.input), kInput);
        EXPECT_EQ(ReadFile(dir / c.descriptor), kLayout);
        EXPECT_EQ(ListDir(dir.path()), before);
    }
}

// While the run writes, the earlier output stands untouched beside a temporary file; at the
// end the finished file has taken its place and nothing else is left.
TEST(GedcomFile, WritesBesideTheTargetAndRenames) {
    TempDir dir;
    dir.Write("people.GED", "earlier\r\n");
    dir.Write("people.txt", kInput);
    dir.Write("people.DSC", kLayout);
    HookConsole console;
    int looked = 0;
    console.hook = [&](int) {
        ++looked;
        EXPECT_EQ(ReadFile(dir / "people.GED"), "earlier\r\n");
        EXPECT_EQ(ListDir(dir.path()).size(), 4u);  // input, descriptor, output, temporary
    };
    RunResult r = RunIn(dir.path(), {"people.txt", "people.DSC"}, &console);
    EXPECT_EQ(r.status, EXIT_COMPLETE);
    EXPECT_GT(looked, 0);
    EXPECT_EQ(ReadFile(dir / "people.GED").substr(0, 8), "0 HEAD\r\n");
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"people.DSC", "people.GED", "people.txt"}));
    struct stat st;
    ASSERT_EQ(stat((dir / "people.GED").c_str(), &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A run that fails half-way leaves an earlier output as it was and no temporary file.
TEST(GedcomFile, FailedRunKeepsTheEarlierFile) {
    TempDir dir;
    dir.Write("people.GED", "earlier\r\n");
    dir.Write("people.txt", kInput);
    dir.Write("people.DSC", kLayout);
    HookConsole console;
    console.hook = [&](int poll) {
        if (poll == 1) dir.Write("people.txt", std::string(kInput) + "15,Lind,Per,M,11,12\n");
    };
    RunResult r = RunIn(dir.path(), {"people.txt", "people.DSC"}, &console);
    EXPECT_EQ(r.status, EXIT_FAILED);
    EXPECT_FALSE(Contains(r.transcript, "conversion Complete")) << r.transcript;
    EXPECT_EQ(ReadFile(dir / "people.GED"), "earlier\r\n");
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"people.DSC", "people.GED", "people.txt"}));
}

// Writes that fail (here: the file size limit) are reported with the file's name, the run
// fails, and the earlier file survives. The first case fails in the last write, the second in
// one of the writes during the second pass.
TEST(GedcomFile, WriteErrorsAreReported) {
    struct Case {
        int lines;
        long limit;
    } cases[] = {{200, 4096}, {40000, 1500000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        TempDir dir;
        std::string input;
        for (int n = 1; n <= c.lines; ++n) {
            input += std::to_string(n) + ",Lind,Carl,M,,\n";
        }
        dir.Write("people.txt", input);
        dir.Write("people.DSC", kLayout);
        dir.Write("people.GED", "earlier\r\n");
        ProcessResult p = RunBinary(dir.path(), {"people.txt", "people.DSC"}, c.limit);
        EXPECT_EQ(p.status, EXIT_FAILED);
        EXPECT_TRUE(Contains(p.output, "\n*** Error writing Output file people.GED\n")) << p.output;
        EXPECT_FALSE(Contains(p.output, "conversion Complete")) << p.output;
        EXPECT_EQ(ReadFile(dir / "people.GED"), "earlier\r\n");
        EXPECT_EQ(ListDir(dir.path()),
                  (std::vector<std::string>{"people.DSC", "people.GED", "people.txt"}));
    }
}

// ESC in the second pass: the file holds the records written so far, minimal records for
// everyone a family names who has none (U for a child whose line was not reached), all the
// families and the trailer. Person 15, whose line was not reached, starts no family of her
// own (one parent, no child) and so gets no record.
TEST(GedcomFile, AbortLeavesACompletePartialFile) {
    TempDir dir;
    dir.Write("people.txt", std::string(kInput) + "15,Berg,Eva,F,,\n");
    dir.Write("people.DSC", kLayout);
    FakeConsole console;
    console.AddKey(5, KEY_ESC);  // passes one poll per line and one at the end of the input
    RunResult r = RunIn(dir.path(), {"people.txt", "people.DSC"}, &console);
    EXPECT_EQ(r.status, EXIT_ABORTED);
    std::string ged = ReadFile(dir / "people.GED");
    EXPECT_EQ(Body(ged),
              "0 @I013@ INDI\r\n1 NAME Carl /Lind/\r\n1 SEX M\r\n1 FAMC @F001@\r\n"
              "0 @I011@ INDI\r\n1 SEX M\r\n1 FAMS @F001@\r\n"
              "0 @I012@ INDI\r\n1 SEX F\r\n1 FAMS @F001@\r\n"
              "0 @I014@ INDI\r\n1 SEX U\r\n1 FAMC @F001@\r\n"
              "0 @F001@ FAM\r\n1 HUSB @I011@\r\n1 WIFE @I012@\r\n1 CHIL @I013@\r\n"
              "1 CHIL @I014@\r\n");
    EXPECT_EQ(ged.substr(ged.size() - 8), "0 TRLR\r\n");
    EXPECT_EQ(LinkProblems(ged), std::vector<std::string>{});
}

// Wherever the abort falls, in either pass, every pointer of the partial file resolves.
TEST(GedcomFile, AbortAtAnyPointLeavesLinksWhole) {
    const char* input =
        "1,Lind,Erik,M,,\n2,Holm,Maria,F,,\n5,Lind,Carl,M,1,2\n6,Lind,Anna,F,1,2\n"
        "9,Berg,Per,M,3,4\n13,Berg,Gustav,M,9,6\n15,Ek,Sara,F,19,\n16,Lind,Nils,M,7,15\n"
        "19,Ek,Lars,M,,\n";
    for (int poll = 1; poll <= 20; ++poll) {  // 9 lines and the end, twice
        SCOPED_TRACE(poll);
        TempDir dir;
        dir.Write("people.txt", input);
        dir.Write("people.DSC", kLayout);
        FakeConsole console;
        console.AddKey(poll, KEY_ESC);
        RunResult r = RunIn(dir.path(), {"people.txt", "people.DSC"}, &console);
        EXPECT_EQ(r.status, EXIT_ABORTED);
        std::string ged = ReadFile(dir / "people.GED");
        ASSERT_GE(ged.size(), 8u);
        EXPECT_EQ(ged.substr(ged.size() - 8), "0 TRLR\r\n");
        EXPECT_EQ(LinkProblems(ged), std::vector<std::string>{});
    }
}
