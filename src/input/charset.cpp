#include "input/charset.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/file_io.h"
#include "engine/threads.h"

namespace {

// The first byte `c` (above 127) of a UTF-8 character: how many bytes follow it, and the range
// of the next one (strict: no overlong forms, no surrogates, nothing above U+10FFFF). False
// when no character begins so.
bool Utf8Lead(unsigned char c, int* need, unsigned char* lo, unsigned char* hi) {
    *lo = 0x80, *hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        *need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        *need = 2;
        *lo = c == 0xE0 ? 0xA0 : 0x80;
        *hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        *need = 3;
        *lo = c == 0xF0 ? 0x90 : 0x80;
        *hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    return true;
}

// Incremental UTF-8 check: strict (no overlong forms, no surrogates, nothing above U+10FFFF).
class Utf8Check {
public:
    void Feed(const unsigned char* p, std::size_t n) {
        const unsigned char* end = p + n;
        while (p < end && Valid) {
            if (Need == 0) {
                // Fast path over plain ASCII, 32 and then eight bytes at a time.
                while (end - p >= 32) {
                    std::uint64_t w0, w1, w2, w3;
                    std::memcpy(&w0, p, 8);
                    std::memcpy(&w1, p + 8, 8);
                    std::memcpy(&w2, p + 16, 8);
                    std::memcpy(&w3, p + 24, 8);
                    if ((w0 | w1 | w2 | w3) & 0x8080808080808080ull) break;
                    p += 32;
                }
                while (end - p >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, p, 8);
                    if (word & 0x8080808080808080ull) break;
                    p += 8;
                }
                if (p == end) break;
                unsigned char c = *p++;
                if (c < 0x80) continue;
                HighSeen = true;
                if (!Begin(c)) break;
                // The rest of the character at once, when this chunk holds it all.
                if (end - p >= Need) {
                    if (p[0] < Lo || p[0] > Hi) {
                        Valid = false;
                        break;
                    }
                    for (int k = 1; k < Need; ++k) {
                        if ((p[k] & 0xC0) != 0x80) Valid = false;
                    }
                    p += Need;
                    Need = 0;
                    Lo = 0x80, Hi = 0xBF;
                }
            } else {
                unsigned char c = *p++;
                if (c < Lo || c > Hi) {
                    Valid = false;
                    break;
                }
                Lo = 0x80, Hi = 0xBF;
                --Need;
            }
        }
    }
    bool IsUtf8() const { return Valid && Need == 0 && HighSeen; }
    bool Complete() const { return Valid && Need == 0; }  // nothing invalid, nothing cut off
    bool Failed() const { return !Valid; }

private:
    // Takes the first byte of a character above 127: how many bytes follow, and the range of
    // the next one. False when no character begins so.
    bool Begin(unsigned char c) {
        if (!Utf8Lead(c, &Need, &Lo, &Hi)) Valid = false;
        return Valid;
    }

    int Need = 0;
    unsigned char Lo = 0x80, Hi = 0xBF;
    bool Valid = true;
    bool HighSeen = false;
};

}  // namespace

bool MostlyUtf8(std::string_view bytes, std::size_t* stray) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    std::size_t characters = 0, bad = 0;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = Utf8CharacterLength(p, static_cast<std::size_t>(end - p));
        if (length < 0) {  // a character cut off where the bytes end
            ++bad;
            break;
        }
        if (length == 0) {
            ++bad;
            ++p;
        } else {
            ++characters;
            p += length;
        }
    }
    *stray = bad;
    return characters >= 3 && characters >= 4 * bad;
}

int Utf8CharacterLength(const unsigned char* p, std::size_t left) {
    if (p[0] < 0x80) return 1;
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (!Utf8Lead(p[0], &need, &lo, &hi)) return 0;
    for (int k = 1; k <= need; ++k) {
        if (static_cast<std::size_t>(k) >= left) return -1;
        unsigned char b = p[k];
        if (b < lo || b > hi) return 0;
        lo = 0x80, hi = 0xBF;
    }
    return need + 1;
}

bool IsUtf8Text(std::string_view text) {
    Utf8Check check;
    check.Feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return check.Complete();
}

namespace {

// What one piece of the file held.
struct Piece {
    bool Complete = false;  // valid UTF-8, no character cut off at its end
    bool HighSeen = false;  // bytes above 127
};

bool BeginsCharacter(unsigned char c) {
    return (c & 0xC0) != 0x80;
}

// Where a piece that should begin at `at` begins: there or after the at most three
// continuation bytes there (four of them in a row are not UTF-8). False when it cannot be.
bool PieceStart(int fd, std::uint64_t at, std::uint64_t* start) {
    unsigned char head[4];
    ssize_t n = ReadAt(fd, head, sizeof head, at);
    if (n < 0) return false;
    ssize_t k = 0;
    while (k < n && !BeginsCharacter(head[k])) ++k;
    if (k == 4) return false;
    *start = at + static_cast<std::uint64_t>(k);
    return true;
}

// Checks piece `i` of `pieces` of the file; sets *failed on bytes that are no UTF-8 (and stops
// early when another piece has set it).
Piece CheckPiece(int fd, std::uint64_t size, std::size_t i, std::size_t pieces,
                 std::atomic<bool>* failed) {
    std::uint64_t from = size * i / pieces;
    std::uint64_t to =
        i + 1 == pieces ? std::numeric_limits<std::uint64_t>::max() : size * (i + 1) / pieces;
    std::uint64_t begin = 0, end = to;
    if ((i > 0 && !PieceStart(fd, from, &begin)) || (i + 1 < pieces && !PieceStart(fd, to, &end))) {
        *failed = true;
        return Piece{};
    }
    Utf8Check utf8;
    // A chunk that stays in the cache between the copy and the check.
    std::vector<unsigned char> chunk(std::size_t{64} << 10);
    for (std::uint64_t offset = begin; offset < end && !utf8.Failed() && !*failed;) {
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - offset));
        ssize_t n = ReadAt(fd, chunk.data(), want, offset);
        if (n <= 0) break;
        utf8.Feed(chunk.data(), static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    if (utf8.Failed()) *failed = true;
    return Piece{utf8.Complete(), utf8.IsUtf8()};
}

}  // namespace

bool FileIsUtf8(int fd, std::uint64_t size, int workers) {
    return ScanCharset(fd, size, workers) == FileCharset::UTF8;
}

FileCharset ScanCharset(int fd, std::uint64_t size, int workers) {
    if (fd < 0) return FileCharset::OTHER;
    // The file is cut into pieces, one per thread, each beginning at a byte that begins a
    // character: the file is UTF-8 when every piece is, whole.
    std::size_t pieces =
        size < (std::uint64_t{4} << 20) ? 1 : static_cast<std::size_t>(std::max(workers, 1));
    std::vector<Piece> result(pieces);
    std::atomic<bool> failed{false};
    // A piece that had no memory for its buffer fails the check as a whole, with
    // std::bad_alloc on this thread once every other piece has ended.
    RunInParts(pieces, static_cast<int>(pieces), 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            try {
                result[i] = CheckPiece(fd, size, i, pieces, &failed);
            } catch (const std::bad_alloc&) {
                failed = true;
                throw;
            }
        }
    });
    if (failed) return FileCharset::OTHER;
    bool high = false;
    for (const Piece& piece : result) {
        if (!piece.Complete) return FileCharset::OTHER;
        high = high || piece.HighSeen;
    }
    return high ? FileCharset::UTF8 : FileCharset::ASCII;
}
