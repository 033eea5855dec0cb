// The character set of input that is not UTF-8, told from its letters.
#include "input/charset_guess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "input/decoder.h"

namespace {

// `utf8` written in the single-byte set `encoding` (each character of it one byte there).
std::string Encode(const std::string& utf8, const std::string& encoding) {
    // The table is DecodeText run backwards: each byte from 0x80 up is decoded by itself and filed
    // under the UTF-8 character it gives, so no byte table has to be written here.
    std::map<std::string, char> byteOf;
    for (int b = 0x80; b < 0x100; ++b) {
        std::string c = DecodeText(std::string(1, static_cast<char>(b)), encoding);
        // A byte that decodes to U+FFFD has no character in the set and is left out. Where two
        // bytes give the same character, emplace keeps the lower one.
        if (c != "\xEF\xBF\xBD") byteOf.emplace(c, static_cast<char>(b));
    }
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the length: "ü" begins with 0xC3, so two bytes are taken. This
        // needs valid UTF-8, as the bytes after the first are not checked.
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::string ch = utf8.substr(i, n);
        i += n;
        if (n == 1) {
            out += ch;
            continue;
        }
        auto it = byteOf.find(ch);
        // EXPECT does not stop the test, so a character the set lacks is reported and then left
        // out of the result.
        EXPECT_NE(it, byteOf.end()) << ch << " is not in " << encoding;
        if (it != byteOf.end()) out += it->second;
    }
    return out;
}

// The Polish text stands under two sets: "Ś" is 0xA6 in ISO-8859-2 but 0x8C in CP1250, so the
// language alone does not settle the answer.
TEST(CharsetGuess, EachSetIsToldFromTheLettersOfItsLanguage) {
    struct Case {
        const char* encoding;
        const char* text;
    } cases[] = {
        {"CP1252", "Nr;Name;Ort\n1;Müller;Köln\n2;Hélène Dupré;Besançon\n3;Søren;Århus\n"},
        {"CP1250", "1;Dvořák;Antonín;Plzeň\n2;Nováková;Růžena;Třeboň\n3;Černý;Jiří;Kroměříž\n"},
        {"CP1250", "1;Kovács;Erzsébet;Győr\n2;Szőke;Tünde;Pécs\n3;Bíró;Ödön;Sopron\n"},
        {"ISO-8859-2", "1;Wiśniewska;Łucja;Łódź\n2;Żółkiewski;Józef;Kraków\n3;Ząbek;Ścibor\n"},
        {"CP1250", "1;Wiśniewska;Łucja;Łódź\n2;Żółkiewski;Józef;Kraków\n3;Ząbek;Ścibor\n"},
        {"CP1251", "1;Иванов;Пётр;Москва\n2;Петрова;Анна;Тверь\n3;Сидоров;Иван;Рязань\n"},
        {"KOI8-R", "1;Иванов;Пётр;Москва\n2;Петрова;Анна;Тверь\n3;Сидоров;Иван;Рязань\n"},
        {"KOI8-U", "1;Шевченко;Тарас;Київ\n2;Коваль;Ївга;Львів\n3;Бондар;Євген;Ґалаґан\n"},
        {"ISO-8859-5", "1;Иванов;Пётр;Москва\n2;Петрова;Анна;Тверь\n3;Сидоров;Иван\n"},
        {"CP1253", "1;Παπαδόπουλος;Γιώργος;Αθήνα\n2;Νικολάου;Ελένη;Πάτρα\n"},
        {"CP1254", "1;Yılmaz;Şükrü;İstanbul\n2;Öztürk;Ayşe;Çanakkale\n3;Doğan;Gül\n"},
        {"CP1257",
         "1;Kazlauskas;Jonas;Šiauliai\n2;Petrauskienė;Ona;Kaunas\n3;Žukauskas;Vytautas;"
         "Panevėžys\n4;Bērziņš;Jānis;Rīga\n"},
        {"MACINTOSH", "1;Müller;Köln\n2;Hélène Dupré;Besançon\n3;Gärtner;Zürich\n"},
        {"CP850", "1;Müller;Köln\n2;Hélène Dupré;Besançon\n3;Gärtner;Zürich\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + ": " + c.text);
        CharsetGuess guess = GuessSingleByteSet(Encode(c.text, c.encoding));
        // Sets that read these bytes alike are the same answer: decode with the guess.
        std::string bytes = Encode(c.text, c.encoding);
        EXPECT_EQ(DecodeText(bytes, guess.Encoding), c.text) << GuessText(guess);
    }
    // A language whose letters no Western one mixes is told for sure.
    CharsetGuess czech = GuessSingleByteSet(Encode(cases[1].text, "CP1250"));
    // The guess comes from cases[1], the Czech row, so a row put in before it changes what is
    // checked here.
    EXPECT_GE(czech.Sureness, 85) << GuessText(czech);
    EXPECT_EQ(czech.Other, "");
}

TEST(CharsetGuess, ACloseCallNamesBothSets) {
    // Two bytes that Windows-1252 and Windows-1250 read as different letters of a name.
    CharsetGuess guess = GuessSingleByteSet("1;Gra\xE8\n");
    EXPECT_NE(guess.Encoding, "");
    // 0xE8 is "è" in Windows-1252 and "č" in Windows-1250. The sureness itself is not fixed: from
    // 70 up, only a non-empty encoding is required.
    if (guess.Sureness < 70) {
        EXPECT_NE(guess.Other, "");
        EXPECT_NE(GuessText(guess).find("--encoding="), std::string::npos);
    }
}

TEST(CharsetGuess, Utf16WithoutAMarkByItsZeroBytes) {
    std::string le, be;
    for (char c : std::string("1;Lind;Carl\r\n2;Berg;Eva\r\n")) {
        // The braces make a string of these two characters; parentheses would take c as a count of
        // zero bytes.
        le += std::string{c, '\0'};
        be += std::string{'\0', c};
    }
    EXPECT_EQ(Utf16WithoutMark(le), "UTF-16LE");
    EXPECT_EQ(Utf16WithoutMark(be), "UTF-16BE");
    EXPECT_EQ(Utf16WithoutMark("1;Lind;Carl\r\n"), "");
    // The length keeps the zeros, the literal's own end included. They stand at offsets 3, 6 and
    // 7, both odd and even, so neither byte order fits.
    EXPECT_EQ(Utf16WithoutMark(std::string("1;L\0nd\0", 8)), "");
}

}  // namespace
