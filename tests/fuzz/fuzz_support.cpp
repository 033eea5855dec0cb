#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/file_io.h"

namespace {

std::string& ScratchPath() {
    static std::string path;
    return path;
}

void RemoveScratch() {
    const std::string& dir = ScratchPath();
    if (dir.empty()) return;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A scratch directory for the files of one run, made once per process and removed at exit.

const std::string& Scratch() {
    std::string& path = ScratchPath();
    if (path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/rowkin-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        std::atexit(RemoveScratch);
    }
    return path;
}

std::string InScratch(const char* name) {
    return Scratch() + "/" + name;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || WriteAll(fd, bytes.data(), bytes.size()) != 0) std::abort();
    close(fd);
}

bool ReadBytes(const std::string& path, std::string* out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out->clear();
    char buf[1 << 16];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out->append(buf, static_cast<std::size_t>(n));
    close(fd);
    return true;
}

std::vector<std::string> ScratchEntries() {
    std::vector<std::string> names;
    if (DIR* d = opendir(Scratch().c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// Plain models of the input format.

// The lines of a file as the reader hands them out: split at LF, a byte-order mark taken off
// the first, one CR taken off the end of each; a last line without LF counts, an empty rest
// after the last LF does not.
std::vector<std::string> ModelLines(std::string_view text) {
    std::vector<std::string> lines;
    // A text with CR and no LF ends its lines with CR; so does one whose every LF stands between
    // double quotes after a CR outside them (a cell's line break in a file of CR lines).
    bool crLines = text.find('\r') != std::string_view::npos;
    bool quoted = false, crOutside = false;
    for (std::size_t i = 0; i < text.size() && crLines; ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == '\r' && !quoted) crOutside = true;
        if (text[i] == '\n' && (!quoted || !crOutside)) crLines = false;
    }
    const char end = crLines ? '\r' : '\n';
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find(end, pos);
        std::string line(text.substr(pos, nl == std::string_view::npos ? nl : nl - pos));
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (lines.empty() && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (!crLines && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// A field text as stored: NUL bytes as blanks, one quote off each end, empty is absent.
std::optional<std::string> ModelField(std::string token) {
    for (char& c : token) {
        if (c == '\0') c = ' ';
    }
    if (!token.empty() && token.front() == '"') token.erase(0, 1);
    if (!token.empty() && token.back() == '"') token.pop_back();
    if (token.empty()) return std::nullopt;
    return token;
}

namespace {

// atoi without overflow: leading white space, a sign, digits up to the first other character;
// the magnitude stops growing once it passes `cap`.
long long ModelAtoi(std::string_view text, long long cap) {
    std::size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != '\0') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= cap) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

// The field index a descriptor number gives (number - 1), -1 for none, for a number outside
// 0..65535 too.
int ModelFieldIndex(std::string_view text) {
    long long value = ModelAtoi(text, 999'999);
    if (value < 0 || value > 65535) return -1;
    return static_cast<int>(value) - 1;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "\"";
}

// A tag that the line writer can put between the level and the value without changing how a
// reader splits the line, and that is not one of the links the program writes itself.
std::string TagProblem(const std::string& tag) {
    if (tag.empty()) return "an empty tag";
    if (tag.size() > 200) return "a tag of " + std::to_string(tag.size()) + " characters";
    if (static_cast<unsigned char>(tag[0]) <= ' ') return "a tag that begins with a blank";
    if (tag.find('@') != std::string::npos) return "a tag with an '@'";
    // Readers take the tag up to the first blank; a control character is written as one.
    std::size_t end = 0;
    while (end < tag.size() && static_cast<unsigned char>(tag[end]) > ' ') ++end;
    std::string word = tag.substr(0, end);
    for (const char* link : {"FAMS", "FAMC", "HUSB", "WIFE", "CHIL"}) {
        if (word == link) return "the link tag " + word;
    }
    return std::string();
}

// A reference number as the converter reads it: atoi without overflow, 0 for none and for a
// value outside the 32-bit range; blanks and invisible spaces (U+00A0, U+200B, U+202F, U+FEFF)
// around the text, a pair of '@' around it and letters directly before the digits, or letters
// and one separator before digits that end the text, are passed over; a name before a number
// in brackets that ends the text ("John Smith (12)") gives that number.
long long ModelReference(std::string_view text) {
    auto blank = [](char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0'; };
    const std::string_view spaces[] = {"\xC2\xA0", "\xE2\x80\x8B", "\xE2\x80\xAF", "\xEF\xBB\xBF"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        while (!text.empty() && blank(text.front())) text.remove_prefix(1), trimmed = true;
        while (!text.empty() && blank(text.back())) text.remove_suffix(1), trimmed = true;
        for (std::string_view space : spaces) {
            if (text.starts_with(space)) text.remove_prefix(space.size()), trimmed = true;
            if (text.ends_with(space)) text.remove_suffix(space.size()), trimmed = true;
        }
    }
    if (text.size() >= 4 && (text.back() == ')' || text.back() == ']')) {
        const char open = text.back() == ')' ? '(' : '[';
        std::size_t q = text.size() - 1;
        while (q > 0 && text[q - 1] >= '0' && text[q - 1] <= '9') --q;
        if (q < text.size() - 1 && q >= 2 && text[q - 1] == open && blank(text[q - 2]) &&
            std::any_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(q - 2),
                        [&](char c) { return !(c >= '0' && c <= '9') && !blank(c); })) {
            long long value = ModelAtoi(text.substr(q, text.size() - 1 - q), 1LL << 32);
            return value > 2147483647LL ? 0 : value;
        }
    }
    if (text.size() >= 3 && text.front() == '@' && text.back() == '@') {
        text = text.substr(1, text.size() - 2);
    }
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t letters = 0;
    while (letters < text.size() && letter(text[letters])) ++letters;
    // One separator after the letters (P-0001, I_12, I 12), or '#' alone before the digits
    // (#12): then the digits must end the text.
    if (letters + 1 < text.size() && digit(text[letters + 1]) &&
        (letters > 0 ? std::strchr("-_./# ", text[letters]) != nullptr && text[letters] != '\0'
                     : text[letters] == '#')) {
        std::string_view digits = text.substr(letters + 1);
        if (!std::all_of(digits.begin(), digits.end(), digit)) return 0;
        long long value = ModelAtoi(digits, 1LL << 32);
        return value > 2147483647LL ? 0 : value;
    }
    if (letters > 0) {
        if (letters == text.size() || text[letters] < '0' || text[letters] > '9') return 0;
        text.remove_prefix(letters);
    }
    long long value = ModelAtoi(text, 1LL << 32);
    return value > 2147483647LL || value < -2147483648LL ? 0 : value;
}

std::string ModelXref(long long number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    while (digits.size() < 3) digits.insert(0, "0");
    return std::string("@I") + (number < 0 ? "-" : "") + digits + "@";
}

// With the fixed descriptor of CheckConversion (fields 1, 6 and 7 are the person, the father
// and the mother; twelve fields in all): the individual records of a completed run are exactly
// the people with a line of their own (the first line of each number) and the parents those
// lines name.
std::string ExpectedPeople(std::string_view input, const std::string& ged) {
    std::set<std::string> expected, seen;
    for (const std::string& line : ModelLines(input)) {
        if (line.find(',') == std::string::npos) continue;  // empty, or no fields
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (fields.size() < 12) {
            std::size_t d = line.find(',', start);
            fields.push_back(line.substr(start, d - start));
            if (d == std::string::npos) break;
            start = d + 1;
        }
        auto number = [&](std::size_t i) {
            return i < fields.size() ? ModelReference(ModelField(fields[i]).value_or("")) : 0;
        };
        long long person = number(0);
        if (person == 0 || !seen.insert(ModelXref(person)).second) continue;
        expected.insert(ModelXref(person));
        for (long long parent : {number(5), number(6)}) {
            if (parent != 0) expected.insert(ModelXref(parent));
        }
    }
    std::set<std::string> written;
    for (std::size_t pos = ged.find("\r\n0 @I"); pos != std::string::npos;
         pos = ged.find("\r\n0 @I", pos + 1)) {
        std::size_t begin = pos + 4;
        std::size_t end = ged.find(' ', begin);
        if (ged.compare(end, 7, " INDI\r\n") == 0) written.insert(ged.substr(begin, end - begin));
    }
    for (const std::string& x : expected) {
        if (written.count(x) == 0) return "no individual record " + x;
    }
    for (const std::string& x : written) {
        if (expected.count(x) == 0) return "an individual record " + x + " that no line gives";
    }
    return std::string();
}
