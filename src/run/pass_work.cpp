#include "run/pass_work.h"

#include <algorithm>

#include "engine/threads.h"

namespace {

constexpr int kMostThreads = 8;
// The pass that makes the records keeps more workers busy: its work on a line is more, and
// waits less on one thread, than the reading of pass one.
constexpr int kMostRecordThreads = 12;
constexpr std::size_t kSmallestChunk = std::size_t{16} << 10;
constexpr std::size_t kLargestChunk = std::size_t{256} << 10;

}  // namespace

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

PassSettings DefaultPassSettings(int threads, std::uint64_t inputSize) {
    PassSettings settings;
    settings.RecordThreads = threads;
    if (threads <= 0) {
        const int cores = UsableProcessors();
        threads = std::clamp(cores, 1, kMostThreads);
        // Beside the records' workers, the main thread and the writer thread are busy: more
        // workers than pass one's only where processors are left for those two.
        settings.RecordThreads = std::max(threads, std::min(cores - 2, kMostRecordThreads));
    }
    settings.Threads = threads;
    // Some sixteen chunks per worker share the work out evenly; a chunk of at most 256 KiB keeps
    // what is held ahead at a few megabytes.
    std::uint64_t share = inputSize / (static_cast<std::uint64_t>(threads) * 16);
    settings.ChunkBytes =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(share, kSmallestChunk, kLargestChunk));
    return settings;
}
