// RunBinary (ged_util.h) on POSIX: the program in a child process.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "ged_util.h"

// Returns standard output and standard error merged in one string, with the exit status, or -1 if
// the program did not exit normally.
ProcessResult RunBinary(const std::string& dir, const std::vector<std::string>& args,
                        long fileSizeLimit, const std::string& input) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        // Comes before open(), so a relative input path is resolved inside dir.
        if (chdir(dir.c_str()) != 0) _exit(127);
        int in = open(input.c_str(), O_RDONLY);
        dup2(in, 0);
        if (fileSizeLimit >= 0) {
            // An ignored signal stays ignored across execv, so a write beyond the limit fails with
            // an error instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        std::string binary = ROWKIN_BINARY;
        argv.push_back(binary.data());
        // execv takes pointers to non-const characters, which the const args cannot give.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // Otherwise read() below would never see the end of the output.
    close(out[1]);
    ProcessResult result;
    char buf[4096];
    // Drains the pipe before waiting; a child blocked on a full pipe would never exit.
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
