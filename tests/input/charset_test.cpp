// The UTF-8 check of a large input, read in pieces on several threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/mystddef.h"
#include "input/ascfile.h"
#include "input/charset.h"
#include "input_fixture.h"
#include "test_util.h"

namespace {

constexpr int kPieces = 7;
// A 2-, a 3- and a 4-byte character, repeated.
const std::string kCharacters = "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// A file of at least 4 MiB, some plain bytes and then kCharacters over and over, whose size
// puts the starts of kPieces pieces (size * i / kPieces) inside characters: after the first,
// second and third byte of a 4-byte character, and inside a 2- and a 3-byte one.
std::string PiecesInput() {
    const std::size_t repeats = ((std::size_t{4} << 20) + kCharacters.size()) / kCharacters.size();
    for (std::size_t plain = 0; plain < 64; ++plain) {
        for (std::size_t r = repeats; r < repeats + 63; ++r) {
            std::size_t size = plain + r * kCharacters.size();
            std::vector<bool> at(kCharacters.size(), false);
            for (int i = 1; i < kPieces; ++i) {
                at[(size * static_cast<std::size_t>(i) / static_cast<std::size_t>(kPieces) -
                    plain) %
                   kCharacters.size()] = true;
            }
            if (at[1] && (at[3] || at[4]) && at[6] && at[7] && at[8]) {
                std::string text(plain, 'a');
                for (std::size_t k = 0; k < r; ++k) text += kCharacters;
                return text;
            }
        }
    }
    return "";
}

std::uint64_t PieceStart(std::uint64_t size, int i) {
    return size * static_cast<std::uint64_t>(i) / kPieces;
}

bool Utf8With(ASCII_FILE* file, int workers) {
    return file->InputIsUtf8(workers);
}

void Put(int fd, std::uint64_t at, const std::string& bytes) {
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(bytes.size()));
}

}  // namespace

TEST(Utf8Pieces, CharactersAcrossPieceStartsAreUtf8) {
    std::string text = PiecesInput();
    ASSERT_GE(text.size(), std::size_t{4} << 20);
    int inside = 0;
    for (int i = 1; i < kPieces; ++i) {
        inside += IsContinuation(static_cast<unsigned char>(text[PieceStart(text.size(), i)]));
    }
    ASSERT_GE(inside, 5);
    TempDir dir;
    auto loaded = LoadInput(dir, "DEL=,\nREFN=1\nEND\n", text);
    ASSERT_EQ(loaded->error, SUCCESS);
    EXPECT_TRUE(Utf8With(loaded->file.get(), 1));
    EXPECT_TRUE(Utf8With(loaded->file.get(), kPieces));
    EXPECT_TRUE(Utf8With(loaded->file.get(), 3));
}

// One bad byte at or just after the start of a piece, or a character cut off where a piece
// ends or where the file does, makes the input not UTF-8, whatever the number of pieces.
TEST(Utf8Pieces, FaultsAtPieceStartsAreFound) {
    std::string text = PiecesInput();
    ASSERT_GE(text.size(), std::size_t{4} << 20);
    TempDir dir;
    auto loaded = LoadInput(dir, "DEL=,\nREFN=1\nEND\n", text);
    ASSERT_EQ(loaded->error, SUCCESS);
    ASCII_FILE* file = loaded->file.get();
    int fd = open(loaded->inputPath.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    for (int i = 1; i < kPieces; ++i) {
        const std::uint64_t start = PieceStart(text.size(), i);
        // Where the character that holds the start begins, and where the next one does.
        std::uint64_t head = start, next = start + 1;
        while (IsContinuation(static_cast<unsigned char>(text[head]))) --head;
        while (next < text.size() && IsContinuation(static_cast<unsigned char>(text[next]))) {
            ++next;
        }
        struct Fault {
            const char* what;
            std::uint64_t at;
            std::string bytes;
        };
        std::vector<Fault> faults = {
            {"0xFF at the start", start, "\xFF"},
            {"0xFF just after the start", start + 1, "\xFF"},
            {"a continuation byte for the next character's first byte", next, "\x80"},
        };
        if (head != start) {
            // The rest of the character plain bytes: only its first bytes stay, before the
            // start, in the piece before.
            faults.push_back({"a character cut off at the end of the piece before", start,
                              std::string(next - start, 'A')});
        }
        for (const Fault& f : faults) {
            SCOPED_TRACE("piece " + std::to_string(i) + ": " + f.what);
            Put(fd, f.at, f.bytes);
            EXPECT_FALSE(Utf8With(file, 1));
            EXPECT_FALSE(Utf8With(file, kPieces));
            Put(fd, f.at, text.substr(f.at, f.bytes.size()));
        }
    }
    close(fd);
    // Put back, the file is whole again.
    EXPECT_TRUE(Utf8With(file, kPieces));

    TempDir cutDir;
    auto cut = LoadInput(cutDir, "DEL=,\nREFN=1\nEND\n", text.substr(0, text.size() - 1));
    ASSERT_EQ(cut->error, SUCCESS);
    SCOPED_TRACE("a character cut off at the end of the file");
    EXPECT_FALSE(Utf8With(cut->file.get(), 1));
    EXPECT_FALSE(Utf8With(cut->file.get(), kPieces));
}

// UTF-8 with a few stray bytes is told from text of a single-byte set, whose letters above 127
// stand side by side and begin no UTF-8 character.
TEST(MostlyUtf8, StrayBytesAgainstSingleByteText) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
        std::size_t stray;
    } cases[] = {
        {"UTF-8 with one Windows-1252 byte",
         "L\xC3\xB6nn J\xC3\xB6rg\nM\xC3\xBCller J\xE9r\xC3\xB4me\n\xC3\x85s \xC3\x89mile\n", true,
         1},
        {"UTF-8 cut off inside its last letter",
         "L\xC3\xB6nn\nM\xC3\xBCller\n\xC3\x85s \xC3\x89mile\nH\xC3", true, 1},
        {"Windows-1252", "Lef\xE8vre \xC9tienne\nM\xFCller J\xF6rg\nSch\xF6n \xC5sa\n", false, 6},
        // Ukrainian in Windows-1251: "Мі" makes a UTF-8 character by chance, most pairs none.
        {"Windows-1251", "\xCC\xB3\xF5\xE0\xE9\xEB\xEE \xCF\xE5\xF2\xF0\xE5\xED\xEA\xEE\n", false,
         0},
        {"too few letters to tell", "Lef\xC3\xA8vre\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t stray = 0;
        EXPECT_EQ(MostlyUtf8(c.bytes, &stray), c.utf8);
        if (c.utf8 || c.stray > 0) {
            EXPECT_EQ(stray, c.stray);
        }
    }
}
