// Writes buffers to a file on a thread of its own, in the order they are handed over, so that
// the thread that makes the output need not wait while the system copies it into the file. A
// buffer is handed over whole (no copy is made) and an empty one, used before, comes back in
// its place. Without a thread (one could not be started) the buffers are written at once.
// A writer told to reserve space sets disk space aside ahead of the writes, some megabytes at
// a time (ReserveSpace: a file system finds the blocks of a run at once faster than a page
// at a time), and gives back what is left over when it ends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class FileWriter {
public:
    explicit FileWriter(int fd, bool reserveSpace = false);
    // Writes what is still queued, then ends the thread (and gives back the space reserved
    // beyond the end of the file).
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues the first `size` bytes of *buffer and puts an empty buffer in its place. Waits
    // while a few buffers are queued already, so that memory stays bounded. After a failed
    // write nothing more is written.
    void Write(std::vector<char>* buffer, std::size_t size);
    // Waits until everything queued is written.
    void WaitUntilWritten();
    // The errno of the first write that failed, 0 while none did.
    int Error();

private:
    struct Pending {
        std::vector<char> Data;
        std::size_t Size;
    };
    void Work();
    // Writes one buffer, on the one thread that writes; the errno of a failure, or 0.
    int WriteNow(const char* data, std::size_t size);

    int Fd;
    std::mutex Mutex;
    std::condition_variable Wake;  // something to write, room in the queue, or the queue empty
    std::deque<Pending> Queue;
    std::vector<std::vector<char>> Spare;
    bool Busy = false;  // the thread is writing a buffer it took off the queue
    bool Stopping = false;
    int FirstError = 0;
    // Where the writes are, and the end of the space reserved for them; only the thread that
    // writes uses them.
    bool Reserving;         // space is still reserved ahead
    bool Reserved = false;  // some was, and what is left over is given back at the end
    std::uint64_t Offset = 0;
    std::uint64_t ReservedEnd = 0;
    std::thread Thread;
};
