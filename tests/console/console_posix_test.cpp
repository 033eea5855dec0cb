// The built program with its standard input and output redirected, as in a script: no
// cursor-control codes, no key polling, names read as lines from the standard input.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/utility.h"
#include "test_util.h"

namespace {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program had to be killed
    std::string output;
};

// Runs the program with `args`, `input` on a pipe as its standard input and its standard output
// and error in one file. With `keepOpen` the pipe stays open until the program ends, so a read
// of the standard input would wait. A program still running after 20 s is ended by an alarm.
ProgramRun RunProgram(const TempDir& dir, const std::vector<std::string>& args,
                      const std::string& input, bool keepOpen) {
    ProgramRun run;
    const std::string outName = dir / "program-output";
    int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int pipeFds[2];
    if (out < 0 || pipe2(pipeFds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot set up the program's input and output";
        return run;
    }
    std::vector<std::string> argvText = {ROWKIN_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[0], 0);
        dup2(out, 1);
        dup2(out, 2);
        alarm(20);  // kept across exec: SIGALRM ends a program that waits for ever
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[0]);
    close(out);
    signal(SIGPIPE, SIG_IGN);  // the program may end without reading what it was given
    ssize_t written = write(pipeFds[1], input.data(), input.size());  // small: fits the pipe
    EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
    if (!keepOpen) close(pipeFds[1]);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGALRM) {
        ADD_FAILURE() << "the program did not end: it waits for its standard input";
    }
    if (keepOpen) close(pipeFds[1]);
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.output = ReadFile(outName);
    return run;
}

}  // namespace

TEST(Terminal, RedirectedRunsNeverPollAndWriteNoEscapeCodes) {
    TempDir dir;
    std::string lines;
    for (int k = 1; k <= 25; ++k) lines += StringPrintf("%d,Name %d\n", k, k);
    const std::string in = dir.Write("people.txt", lines);
    const std::string dsc = dir.Write("people.DSC", "DEL=,\nREFN=1\nNAME=2\nEND\n");
    const std::string fifo = dir / "pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string kComplete =
        "\nTotal Records Processed: 25\n\nASCII to GEDCOM conversion Complete\n";
    // One counter line per pass, never rewritten.
    // Without a terminal the counter's last number is a plain line of its own.
    const std::string kPasses =
        "Creating family Linkages\n\n++++ Record: 00001\n++++ Record: 00025\n\n"
        "Creating GEDCOM file\n\n++++ Record: 00001\n++++ Record: 00025\n";
    const std::string kDefaulted = ".... Description filename defaulted to " + dsc + "\n";
    // Nobody types on a pipe: a name not given is not asked for.
    const std::string kNoInputName =
        "\n*** No input file name: give it on the command line (rowkin INPUT [DESCRIPTOR]); "
        "standard input is no terminal to ask on\n";
    const std::string kPipeRefused =
        "\n*** Error opening ASCII Input file " + fifo +
        "\n    (not a regular file; the input is read twice, so it must be a file)\n";
    const std::string kMissing = "\n*** Error opening ASCII Input file " + dir / "missing.txt";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        bool keepOpen;
        int status;
        std::vector<std::string> shown;
    } cases[] = {
        // Keys waiting on the standard input neither pause nor abort, and nothing waits for
        // more.
        {"keys waiting", {in, dsc}, "x\x1b\x1b q\n", true, 0, {kPasses}},
        {"names on the pipe are not read", {}, in + "\n" + dsc + "\n", false, 1, {kNoInputName}},
        {"descriptor name defaulted", {in}, dsc + "\n", false, 0, {kDefaulted, kComplete}},
        {"nothing on the pipe", {}, "", false, 1, {kNoInputName}},
        {"descriptor name defaulted at once", {in}, "", false, 0, {kDefaulted, kComplete}},
        // A named pipe without a writer: refused at once instead of waiting for one.
        {"input is a named pipe", {fifo, dsc}, "", true, 1, {kPipeRefused}},
        {"input file missing", {dir / "missing.txt"}, "", true, 1, {kMissing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink((dir / "people.GED").c_str());
        ProgramRun run = RunProgram(dir, c.args, c.input, c.keepOpen);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("paused"), std::string::npos);
        EXPECT_EQ(run.output.find("ABORT"), std::string::npos);
        for (const std::string& text : c.shown) {
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\nin:\n" << run.output;
        }
        EXPECT_EQ(FileExists(dir / "people.GED"), c.status == 0);
    }
}
