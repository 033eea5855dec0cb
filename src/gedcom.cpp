#include "gedcom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "ascfile.h"
#include "console.h"
#include "stop_points.h"
#include "utility.h"

namespace {

constexpr std::size_t kMaxLineLength = 255;  // a GEDCOM line, CR LF included
constexpr std::size_t kFlushAt = std::size_t{1} << 20;
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::uint64_t CoupleKey(int mother, int father) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mother)) << 32) |
           static_cast<std::uint32_t>(father);
}

inline bool NeedsEscape(unsigned char c) {
    return c == '@' || (c < 0x20 && c != '\t');
}

}  // namespace

LocalDate TodayLocal() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

// ---------------------------------------------------------------------------------------------
// The file, its header and trailer

GEDCOM_FILE::GEDCOM_FILE(ASCII_FILE* AsciiFile, ProgramInfo* ProgInfo, int* Error,
                         const LocalDate& Today, const char* OutputName)
    : Con(AsciiFile->getConsole()) {
    oFileName = OutputName != nullptr ? std::string(OutputName)
                                      : WithExtension(AsciiFile->getIfilename(), ".GED");
    struct stat st;
    if (stat(oFileName.c_str(), &st) == 0) {
        FileIdentity in = AsciiFile->getInputIdentity();
        FileIdentity desc = AsciiFile->getDescriptorIdentity();
        const char* which = nullptr;
        if (in.Valid && in.Device == st.st_dev && in.Inode == st.st_ino) which = "input";
        if (desc.Valid && desc.Device == st.st_dev && desc.Inode == st.st_ino) {
            which = "record descriptor";
        }
        if (which != nullptr) {
            Con->Printf("\n*** Output file %s is the %s file; it is not overwritten\n",
                        oFileName.c_str(), which);
            *Error = ERROR_FILE_OPEN;
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            Con->Printf("\n*** Error opening Output file %s\n    (it is a directory)\n",
                        oFileName.c_str());
            *Error = ERROR_FILE_OPEN;
            return;
        }
    }
    // The output is written under a temporary name beside its place and renamed into it once
    // complete, so that no half-written file ever stands where an earlier one did.
    std::size_t slash = oFileName.rfind('/');
    TempName = (slash == std::string::npos ? std::string() : oFileName.substr(0, slash + 1)) +
               ".rowkin-XXXXXX";
    oFd = mkstemp(TempName.data());
    if (oFd < 0) {
        Con->Printf("\n*** Error opening Output file %s\n    (%s)\n", oFileName.c_str(),
                    std::strerror(errno));
        TempName.clear();
        *Error = ERROR_FILE_OPEN;
        return;
    }
    SetEmergencyCleanupPath(TempName.c_str());
    Writer = std::make_unique<FileWriter>(oFd);

    WriteLine(0, "HEAD");
    WriteLine(1, "SOUR", ProgInfo->Name);
    WriteLine(2, "VERS", ProgInfo->Version);
    WriteLine(2, "NAME", ProgInfo->Description);
    WriteLine(2, "CORP", ProgInfo->Author);
    WriteLine(3, "ADDR", ProgInfo->AuthorAddress1);
    WriteLine(4, "CONT", ProgInfo->AuthorAddress2);
    WriteLine(3, "PHON", ProgInfo->AuthorPhone);
    WriteLine(1, "DEST", "FTW");
    int month = Today.Month >= 1 && Today.Month <= 12 ? Today.Month : 1;
    WriteLine(1, "DATE", StringPrintf("%d %s %d", Today.Day, kMonths[month - 1], Today.Year));
    // UTF-8 only when every byte written is: the output name goes into the FILE line.
    bool utf8 = AsciiFile->InputIsUtf8() && IsUtf8Text(oFileName);
    WriteLine(1, "CHAR", utf8 ? "UTF-8" : "ANSI");
    WriteLine(1, "FILE", oFileName);
    WriteLine(1, "GEDC");
    WriteLine(2, "VERS", "5.5");
}

GEDCOM_FILE::~GEDCOM_FILE() {
    if (!Closed) Discard();
}

void GEDCOM_FILE::Fail(const char* what, int err) {
    if (!Failed) {
        Con->Printf("\n*** Error %s Output file %s\n    (%s)\n", what, oFileName.c_str(),
                    std::strerror(err));
    }
    Failed = true;
}

void GEDCOM_FILE::Drain(std::vector<char>* buffer, std::size_t size) {
    if (Failed || Writer == nullptr) return;
    Writer->Write(buffer, size);
    if (int err = Writer->Error()) Fail("writing", err);
}

void GEDCOM_FILE::WriteText(GedcomWriter* text, std::size_t size) {
    Out.Flush();
    text->HandOver(this, size);
}

void GEDCOM_FILE::AddFindings(const FindingLog& log, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
        Finding finding = log.List[i];
        if (finding.Kind == FindingKind::IMPOSSIBLE_DATE) {
            Own.Log.Texts.push_back(log.Texts[static_cast<std::size_t>(finding.Other)]);
            finding.Other = static_cast<int>(Own.Log.Texts.size() - 1);
        }
        Own.Log.List.push_back(finding);
    }
}

int GEDCOM_FILE::Close() {
    if (Closed) return Failed ? ERROR_FILE_WRITE : SUCCESS;
    if (oFd < 0) {
        Closed = true;
        return ERROR_FILE_OPEN;
    }
    WriteLine(0, "TRLR");
    Out.Flush();
    if (Writer != nullptr) {
        Writer->Drain();
        if (int err = Writer->Error()) Fail("writing", err);
        Writer.reset();
    }
    if (!Failed) {
        mode_t mask = umask(0);
        umask(mask);
        if (fchmod(oFd, 0666 & ~mask) != 0) Fail("writing", errno);
    }
    if (close(oFd) != 0 && !Failed) Fail("closing", errno);
    oFd = -1;
    if (!Failed) ReachStopPoint(StopPoint::BEFORE_RENAME);
    if (!Failed && rename(TempName.c_str(), oFileName.c_str()) != 0) {
        Fail("renaming the finished", errno);
    }
    if (Failed) {
        unlink(TempName.c_str());
    }
    SetEmergencyCleanupPath(nullptr);
    Closed = true;
    return Failed ? ERROR_FILE_WRITE : SUCCESS;
}

void GEDCOM_FILE::Discard() {
    Writer.reset();
    if (oFd >= 0) {
        close(oFd);
        oFd = -1;
    }
    if (!TempName.empty()) {
        unlink(TempName.c_str());
        SetEmergencyCleanupPath(nullptr);
    }
    Closed = true;
}

// ---------------------------------------------------------------------------------------------
// The line writer
//
// Lines are put straight into the output buffer through a cursor; the buffer goes to the file
// between lines, once it holds kFlushAt bytes, so a line is always whole in it.

namespace {

constexpr std::size_t kLevelRoom = 11;  // "-2147483648"
constexpr std::size_t kXrefRoom = 14;   // "@F-2147483648@"

inline char* PutLevel(char* p, int level) {
    if (level < 10) {
        *p++ = static_cast<char>('0' + level);
        return p;
    }
    std::string digits = std::to_string(level);
    std::memcpy(p, digits.data(), digits.size());
    return p + digits.size();
}

inline std::size_t LevelLength(int level) {
    return level < 10 ? 1 : std::to_string(level).size();
}

inline char* Put(char* p, std::string_view text) {
    // An empty view may have no data pointer, which memcpy may not be given.
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Tags and cross-references go out as they are, but for control characters, which would
// break the line.
inline char* PutSanitized(char* p, std::string_view text) {
    for (char c : text) *p++ = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    return p;
}

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// '@', the letter, the number with at least three digits (a minus sign before the digits of a
// negative number), '@', as AppendXref writes it.
inline char* PutXref(char* p, char letter, int number) {
    *p++ = '@';
    *p++ = letter;
    if (number < 0) *p++ = '-';
    // The magnitude as unsigned, so that INT_MIN needs no special case.
    std::uint32_t m =
        number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    int digits = m < 1000         ? 3
                 : m < 10000      ? 4
                 : m < 100000     ? 5
                 : m < 1000000    ? 6
                 : m < 10000000   ? 7
                 : m < 100000000  ? 8
                 : m < 1000000000 ? 9
                                  : 10;
    char* start = p;
    p += digits;
    char* q = p;
    while (m >= 100) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * (m % 100), 2);
        m /= 100;
    }
    if (m >= 10) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * m, 2);
    } else {
        *--q = static_cast<char>('0' + m);
    }
    while (q > start) *--q = '0';
    *p++ = '@';
    return p;
}

// True when no byte of `value` is '@' or a control character: such a value goes out as it
// stands. (A tab is let through by the careful path; it only sends a value there.)
inline bool IsPlainValue(std::string_view value) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = value.data();
    std::size_t n = value.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        std::uint64_t at = word ^ (kOnes * '@');
        // Whether any byte is below 0x20, or is '@' (exact as a yes or no, not per byte).
        if ((((word - kOnes * 0x20) & ~word) | ((at - kOnes) & ~at)) & kHigh) return false;
    }
    for (; i < n; ++i) {
        if (NeedsEscape(static_cast<unsigned char>(p[i]))) return false;
    }
    return true;
}

}  // namespace

void GedcomWriter::GrowBuffer(std::size_t n) {
    // A writer with a sink keeps room for a flush's worth; one that holds all it writes grows
    // by doubling.
    std::size_t size = OutUsed + n + (Sink != nullptr ? kFlushAt : std::size_t{64} << 10);
    OutBuf.resize(Sink != nullptr ? size : std::max(size, 2 * OutBuf.size()));
}

void GedcomWriter::Append(std::string_view text) {
    char* p = Room(text.size());
    OutUsed = static_cast<std::size_t>(Put(p, text) - OutBuf.data());
}

void GedcomWriter::EndLine() {
    char* p = Room(2);
    *p++ = '\r';
    *p++ = '\n';
    EndLine(p);
}

inline void GedcomWriter::EndLine(char* p) {
    OutUsed = static_cast<std::size_t>(p - OutBuf.data());
    if (OutUsed >= kFlushAt && Sink != nullptr) Flush();
}

void GedcomWriter::Flush() {
    if (Sink != nullptr && OutUsed > 0) Sink->Drain(&OutBuf, OutUsed);
    OutUsed = 0;
}

void GedcomWriter::HandOver(OutputSink* sink, std::size_t size) {
    if (size > 0) sink->Drain(&OutBuf, size);
    OutUsed = 0;
}

void GedcomWriter::WriteLine(int level, std::string_view tag) {
    char* p = Room(kLevelRoom + 1 + tag.size() + 2);
    p = PutLevel(p, level);
    *p++ = ' ';
    p = PutSanitized(p, tag);
    *p++ = '\r';
    *p++ = '\n';
    EndLine(p);
}

void GedcomWriter::WriteRecordStart(char letter, int number, std::string_view tag) {
    char* p = Room(2 + kXrefRoom + 1 + tag.size() + 2);
    *p++ = '0';
    *p++ = ' ';
    p = PutXref(p, letter, number);
    *p++ = ' ';
    p = Put(p, tag);
    *p++ = '\r';
    *p++ = '\n';
    EndLine(p);
}

void GedcomWriter::WritePointerLine(int level, std::string_view tag, char letter, int number) {
    char* p = Room(kLevelRoom + 1 + tag.size() + 1 + kXrefRoom + 2);
    p = PutLevel(p, level);
    *p++ = ' ';
    p = Put(p, tag);
    *p++ = ' ';
    p = PutXref(p, letter, number);
    *p++ = '\r';
    *p++ = '\n';
    EndLine(p);
}

void GedcomWriter::WriteLine(int level, std::string_view tag, std::string_view value) {
    std::size_t prefix = LevelLength(level) + 1 + tag.size() + 1;
    if (prefix + value.size() + 2 <= kMaxLineLength && IsPlainValue(value)) {
        char* p = Room(prefix + value.size() + 2);
        p = PutLevel(p, level);
        *p++ = ' ';
        p = PutSanitized(p, tag);
        *p++ = ' ';
        p = Put(p, value);
        *p++ = '\r';
        *p++ = '\n';
        EndLine(p);
        return;
    }
    char* p = Room(prefix);
    p = PutLevel(p, level);
    *p++ = ' ';
    p = PutSanitized(p, tag);
    *p++ = ' ';
    OutUsed = static_cast<std::size_t>(p - OutBuf.data());
    // Escape first (a plain value is its own escaped text), then cut the escaped text into
    // pieces that fit.
    std::string_view text = value;
    if (!IsPlainValue(value)) {
        Line.clear();
        Line.reserve(value.size() * 2);
        for (char c : value) {
            auto u = static_cast<unsigned char>(c);
            if (u == '@') {
                Line.append("@@", 2);
            } else {
                Line.push_back(u < 0x20 && u != '\t' ? ' ' : c);
            }
        }
        text = Line;
    }
    std::size_t pos = 0;
    char levelText[kLevelRoom];
    std::string concPrefix(levelText,
                           static_cast<std::size_t>(PutLevel(levelText, level + 1) - levelText));
    concPrefix.append(" CONC ");
    for (bool first = true;; first = false) {
        if (!first) {
            Append(concPrefix);
            prefix = concPrefix.size();
        }
        std::size_t room = kMaxLineLength - 2 - prefix;
        if (text.size() - pos <= room) {
            Append(text.substr(pos));
            EndLine();
            return;
        }
        // A cut may not split an "@@" or a UTF-8 character; readers trim blanks at a cut, so it
        // should also fall between two non-blank characters. Readers also take a piece that
        // begins and ends with '@' for a pointer (they undo the "@@" first), so a cut is best
        // not placed before an '@' either. The rules are dropped, last first, only when no
        // cut keeps them.
        auto allowed = [&](std::size_t cut, int pass) {
            auto at = static_cast<unsigned char>(text[cut]);
            if ((at & 0xC0) == 0x80) return false;
            if (pass < 2 && (text[cut] == ' ' || text[cut - 1] == ' ')) return false;
            if (pass < 1 && (text[cut] == '@' || (text[pos] == '@' && text[cut - 1] == '@'))) {
                return false;
            }
            std::size_t run = 0;
            for (std::size_t i = cut; i > pos && text[i - 1] == '@'; --i) ++run;
            return run % 2 == 0;
        };
        std::size_t cut = 0;
        for (int pass = 0; pass < 3 && cut == 0; ++pass) {
            for (std::size_t c = pos + room; c > pos; --c) {
                if (allowed(c, pass)) {
                    cut = c;
                    break;
                }
            }
        }
        if (cut == 0) cut = pos + room;
        Append(text.substr(pos, cut - pos));
        EndLine();
        pos = cut;
    }
}

// ---------------------------------------------------------------------------------------------
// Pass one: the family linkage

int GEDCOM_FILE::PersonFor(int RefN) {
    int next = static_cast<int>(People.size());
    int pid = PersonIndex.Insert(RefN, next);
    if (pid == next) {
        People.emplace_back();
        People.back().RefN = RefN;
    }
    return pid;
}

void GEDCOM_FILE::SetParent(int family, bool mother, int RefN, int pid) {
    if (pid < 0) pid = PersonFor(RefN);
    FAMILY& f = FamilyList[static_cast<std::size_t>(family)];
    Person& p = People[static_cast<std::size_t>(pid)];
    if (mother) {
        f.setMother(RefN);
        ParentPids[static_cast<std::size_t>(family)].Mother = pid;
        if (p.IsMother) return;
        p.IsMother = true;
    } else {
        f.setFather(RefN);
        ParentPids[static_cast<std::size_t>(family)].Father = pid;
        if (p.IsFather) return;
        p.IsFather = true;
    }
    NoteSexAndRole(pid);
}

// Both the role and the sex are set once and stay, so each such person is noted once, when the
// later of the two comes.
void GEDCOM_FILE::NoteSexAndRole(int pid) {
    const Person& p = People[static_cast<std::size_t>(pid)];
    if (p.FirstRecord == 0) return;
    if ((p.IsFather && p.Sex == 'F') || (p.IsMother && p.Sex == 'M')) SexAndRole.push_back(pid);
}

// A family with one parent waits in that parent's list until a line names the other parent.
void GEDCOM_FILE::PushPending(int family) {
    const FAMILY& f = FamilyList[static_cast<std::size_t>(family)];
    if ((f.getMother() == 0) == (f.getFather() == 0)) return;
    bool byFather = f.getFather() != 0;
    const Parents& pids = ParentPids[static_cast<std::size_t>(family)];
    Person& p = People[static_cast<std::size_t>(byFather ? pids.Father : pids.Mother)];
    int& head = byFather ? p.NoMotherHead : p.NoFatherHead;
    int& tail = byFather ? p.NoMotherTail : p.NoFatherTail;
    if (tail >= 0) {
        NextPending[static_cast<std::size_t>(tail)] = family;
    } else {
        head = family;
    }
    tail = family;
}

// Takes `family`, the first of its parent's waiting list, out of that list.
void GEDCOM_FILE::PopPending(int family) {
    const FAMILY& f = FamilyList[static_cast<std::size_t>(family)];
    bool byFather = f.getFather() != 0;
    const Parents& pids = ParentPids[static_cast<std::size_t>(family)];
    Person& p = People[static_cast<std::size_t>(byFather ? pids.Father : pids.Mother)];
    int& head = byFather ? p.NoMotherHead : p.NoFatherHead;
    int& tail = byFather ? p.NoMotherTail : p.NoFatherTail;
    head = NextPending[static_cast<std::size_t>(family)];
    if (head < 0) tail = -1;
    NextPending[static_cast<std::size_t>(family)] = -1;
}

int GEDCOM_FILE::NewFamily(int Mother, int Father, int motherPid, int fatherPid) {
    int index = static_cast<int>(FamilyList.size());
    FamilyList.emplace_back();
    NextPending.push_back(-1);
    ParentPids.emplace_back();
    FamilyList.back().setID(NextFamilyID++);
    if (Mother != 0) SetParent(index, true, Mother, motherPid);
    if (Father != 0) SetParent(index, false, Father, fatherPid);
    if (Mother != 0 && Father != 0) {
        AddCouple(Mother, Father, ParentPids[static_cast<std::size_t>(index)].Father, index);
    }
    PushPending(index);
    return index;
}

// A couple's family is found through the father: most men are the father of one couple, kept
// beside them, and only the later marriages go into the couple map (a hash, and so a cache
// miss for each new couple at a million people).
int GEDCOM_FILE::FindCouple(int Mother, int Father, int fatherPid) const {
    int first = People[static_cast<std::size_t>(fatherPid)].Couple;
    // A man who is no couple's father yet is in the couple map neither.
    if (first < 0) return -1;
    if (FamilyList[static_cast<std::size_t>(first)].getMother() == Mother) return first;
    return CoupleIndex.Find(CoupleKey(Mother, Father));
}

void GEDCOM_FILE::AddCouple(int Mother, int Father, int fatherPid, int family) {
    int& first = People[static_cast<std::size_t>(fatherPid)].Couple;
    if (first < 0) {
        first = family;
    } else {
        CoupleIndex.Insert(CoupleKey(Mother, Father), family);
    }
}

void GEDCOM_FILE::AddChild(int family, int pid) {
    Person& p = People[static_cast<std::size_t>(pid)];
    if (p.ChildOf >= 0) {
        // Each line adds its own person once, so this is a guard: one FAMC per person keeps
        // every CHIL pointer answered.
        Own.Log.List.push_back(Finding{FindingKind::CHILD_OF_SEVERAL, p.FirstRecord, p.RefN, 0});
        return;
    }
    FamilyList[static_cast<std::size_t>(family)].addChild(p.RefN);
    p.ChildOf = family;
}

LinkInput ReadLinkInput(const ASCII_FILE& layout, const LineFields& line) {
    LinkInput in;
    in.RefN = ReadReferenceNumber(line.FieldAt(layout.getRefnInx()));
    if (in.RefN == 0) return in;
    const char* sex = line.FieldAt(layout.getSexInx());
    in.Sex = sex != nullptr ? sex[0] : 0;
    in.Mother = ReadReferenceNumber(line.FieldAt(layout.getMotherInx()));
    in.Father = ReadReferenceNumber(line.FieldAt(layout.getFatherInx()));
    return in;
}

void GEDCOM_FILE::ReserveFor(std::size_t lines) {
    // The tables that grow by a line or a family are sized for the whole input at once:
    // growing them step by step would copy them, and touch twice the memory.
    lines += lines / 8;
    People.reserve(lines);
    FamilyList.reserve(lines / 2);
    ParentPids.reserve(lines / 2);
    NextPending.reserve(lines / 2);
    PersonIndex.Reserve(lines);
    if (Warmer == nullptr) Warmer = std::make_unique<PageWarmer>();
    WarmAhead();
}

void GEDCOM_FILE::WarmAhead() {
    if (Warmer == nullptr) return;
    auto table = [](const auto& v) {
        using T = typename std::decay_t<decltype(v)>::value_type;
        return PageWarmer::Table{v.data(), v.capacity() * sizeof(T), v.size() * sizeof(T)};
    };
    Warmer->Grown({table(People), table(FamilyList), table(ParentPids), table(NextPending),
                   table(PersonIndex.Storage())});
}

void GEDCOM_FILE::CreateFamilyLinkage(ASCII_FILE* AsciiFile) {
    int record = AsciiFile->getRecordNumber();
    if (record == 1024) ReserveFor(AsciiFile->EstimatedRecords());
    if (record % 4096 == 0) WarmAhead();
    LinkPerson(record, ReadLinkInput(*AsciiFile, AsciiFile->getLine()));
}

void GEDCOM_FILE::LinkPerson(int record, const LinkInput& line) {
    int Child = line.RefN;
    if (Child == 0) {
        Own.Log.List.push_back(Finding{FindingKind::NO_REFERENCE, record, 0, 0});
        return;
    }
    int pid = PersonFor(Child);
    if (People[static_cast<std::size_t>(pid)].FirstRecord != 0) {
        Own.Log.List.push_back(Finding{FindingKind::REPEATED_REFERENCE, record, Child,
                                       People[static_cast<std::size_t>(pid)].FirstRecord});
        return;
    }
    const char sex = line.Sex;
    {
        Person& p = People[static_cast<std::size_t>(pid)];
        p.FirstRecord = record;
        if (sex == 'M' || sex == 'm') p.Sex = 'M';
        if (sex == 'F' || sex == 'f') p.Sex = 'F';
        if (p.IsFather || p.IsMother) NoteSexAndRole(pid);
    }
    int Mother = line.Mother;
    int Father = line.Father;
    if (Father == Child || Mother == Child) {
        // Nobody is their own parent: that link would make a loop in every family tree.
        int which = (Father == Child ? 1 : 0) | (Mother == Child ? 2 : 0);
        Own.Log.List.push_back(Finding{FindingKind::OWN_PARENT, record, Child, which});
        if (Father == Child) Father = 0;
        if (Mother == Child) Mother = 0;
    }

    if (Mother == 0 && Father == 0) {
        if (sex == 0) {
            AddChild(NewFamily(0, 0, -1, -1), pid);
            return;
        }
        // A person without parents enters as a parent, once, in the role the sex gives.
        bool male = sex == 'M' || sex == 'm';
        const Person& p = People[static_cast<std::size_t>(pid)];
        if (male ? p.IsFather : p.IsMother) return;
        NewFamily(male ? 0 : Child, male ? Child : 0, male ? -1 : pid, male ? pid : -1);
        return;
    }

    int family = -1;
    if (Mother != 0 && Father != 0) {
        int fatherPid = PersonFor(Father);
        family = FindCouple(Mother, Father, fatherPid);
        if (family < 0) {
            // The first family, in list order, that waits for exactly this missing parent.
            int motherPid = PersonFor(Mother);
            int byFather = People[static_cast<std::size_t>(fatherPid)].NoMotherHead;
            int byMother = People[static_cast<std::size_t>(motherPid)].NoFatherHead;
            int pick = byFather >= 0 && (byMother < 0 || byFather < byMother) ? byFather : byMother;
            if (pick >= 0) {
                PopPending(pick);
                bool missingMother = FamilyList[static_cast<std::size_t>(pick)].getMother() == 0;
                SetParent(pick, missingMother, missingMother ? Mother : Father,
                          missingMother ? motherPid : fatherPid);
                AddCouple(Mother, Father, fatherPid, pick);
                family = pick;
            } else {
                family = NewFamily(Mother, Father, motherPid, fatherPid);
            }
        }
    } else if (Father != 0) {
        int fatherPid = PersonFor(Father);
        family = People[static_cast<std::size_t>(fatherPid)].NoMotherHead;
        if (family < 0) family = NewFamily(0, Father, -1, fatherPid);
    } else {
        int motherPid = PersonFor(Mother);
        family = People[static_cast<std::size_t>(motherPid)].NoFatherHead;
        if (family < 0) family = NewFamily(Mother, 0, motherPid, -1);
    }
    AddChild(family, pid);
}

template <typename Visit>
void GEDCOM_FILE::EachParent(Visit visit) const {
    for (std::size_t i = 0; i < FamilyList.size(); ++i) {
        int father = FamilyList[i].getFather();
        int mother = FamilyList[i].getMother();
        if (father != 0) visit(ParentPids[i].Father, static_cast<int>(i));
        if (mother != 0 && mother != father) visit(ParentPids[i].Mother, static_cast<int>(i));
    }
}

void GEDCOM_FILE::DropPlaceholderFamilies(std::vector<Finding>* lone) {
    // A person without parents enters as a parent alone; when a later line then puts that
    // person beside a spouse in another family, the lone family holds nothing any more (one
    // parent, no child) and would show as an empty marriage. Such families are dropped and the
    // rest renumbered in their order, before any number is written.
    auto families = [&](int pid) -> int& {  // the person's families as a parent
        return SpouseStart[static_cast<std::size_t>(pid) + 2];
    };
    EachParent([&](int pid, int) { ++families(pid); });
    BigVector<int> newIndex;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FamilyList.size(); ++i) {
        const FAMILY& f = FamilyList[i];
        bool isLone = f.getChildCount() == 0 && (f.getFather() == 0) != (f.getMother() == 0);
        int parent = f.getFather() != 0 ? ParentPids[i].Father : ParentPids[i].Mother;
        if (isLone && families(parent) > 1) {
            --families(parent);
            if (newIndex.empty()) {
                // The first family dropped: the ones before keep their numbers.
                newIndex.assign(FamilyList.size(), -1);
                for (std::size_t k = 0; k < i; ++k) newIndex[k] = static_cast<int>(k);
            }
            continue;
        }
        if (!newIndex.empty()) newIndex[i] = static_cast<int>(kept);
        if (kept != i) {
            FamilyList[kept] = std::move(FamilyList[i]);
            ParentPids[kept] = ParentPids[i];
        }
        FAMILY& moved = FamilyList[kept];
        moved.setID(static_cast<int>(kept) + 1);
        if (isLone) {
            const Person& p = People[static_cast<std::size_t>(parent)];
            int number = moved.getFather() != 0 ? moved.getFather() : moved.getMother();
            lone->push_back(
                Finding{FindingKind::LONE_PARENT, p.FirstRecord, number, moved.getID()});
        }
        ++kept;
    }
    if (kept == FamilyList.size()) return;
    FamilyList.resize(kept);
    ParentPids.resize(kept);
    NextFamilyID = static_cast<int>(kept) + 1;
    for (Person& p : People) {
        if (p.ChildOf >= 0) p.ChildOf = newIndex[static_cast<std::size_t>(p.ChildOf)];
    }
}

// Findings that need the whole family list: parents whose own sex text says otherwise, in the
// order of the people, and then families left with one parent and no child.
void GEDCOM_FILE::CheckParents(const std::vector<Finding>& lone) {
    std::sort(SexAndRole.begin(), SexAndRole.end());
    SexAndRole.erase(std::unique(SexAndRole.begin(), SexAndRole.end()), SexAndRole.end());
    for (int pid : SexAndRole) {
        const Person& p = People[static_cast<std::size_t>(pid)];
        FindingKind kind = p.Sex == 'F' ? FindingKind::FEMALE_FATHER : FindingKind::MALE_MOTHER;
        Own.Log.List.push_back(Finding{kind, p.FirstRecord, p.RefN, 0});
    }
    SexAndRole = std::vector<int>();
    Own.Log.List.insert(Own.Log.List.end(), lone.begin(), lone.end());
}

void GEDCOM_FILE::BuildSpouseIndex() {
    if (SpouseIndexBuilt) return;
    SpouseIndexBuilt = true;
    Warmer.reset();
    CoupleIndex.Clear();
    NextPending.clear();
    NextPending.shrink_to_fit();
    std::size_t n = People.size();
    // Person pid's count goes into SpouseStart[pid + 2]; summed up, SpouseStart[pid + 1] is
    // where its families begin, and as they are filled in it moves on to where they end,
    // which is where the next person's begin. No second table of places is needed.
    SpouseStart.assign(n + 2, 0);
    std::vector<Finding> lone;
    DropPlaceholderFamilies(&lone);
    CheckParents(lone);
    for (std::size_t i = 1; i <= n + 1; ++i) SpouseStart[i] += SpouseStart[i - 1];
    SpouseFamilies.assign(static_cast<std::size_t>(SpouseStart[n + 1]), 0);
    EachParent([&](int pid, int family) {
        int& next = SpouseStart[static_cast<std::size_t>(pid) + 1];
        SpouseFamilies[static_cast<std::size_t>(next++)] = family;
    });
    SpouseStart.pop_back();
}

std::span<const int> GEDCOM_FILE::FindMarriage(int Individual) {
    BuildSpouseIndex();
    int pid = Individual == 0 ? -1 : PersonIndex.Find(Individual);
    if (pid < 0) return {};
    return SpouseFamiliesOf(pid);
}

std::span<const int> GEDCOM_FILE::SpouseFamiliesOf(int pid) const {
    auto begin = static_cast<std::size_t>(SpouseStart[static_cast<std::size_t>(pid)]);
    auto end = static_cast<std::size_t>(SpouseStart[static_cast<std::size_t>(pid) + 1]);
    return std::span<const int>(SpouseFamilies.data() + begin, end - begin);
}

const FAMILY* GEDCOM_FILE::FindFamily(int Individual) const {
    int pid = Individual == 0 ? -1 : PersonIndex.Find(Individual);
    if (pid < 0) return nullptr;
    int family = People[static_cast<std::size_t>(pid)].ChildOf;
    return family < 0 ? nullptr : &FamilyList[static_cast<std::size_t>(family)];
}

// ---------------------------------------------------------------------------------------------
// Pass two: the individual records

inline void GedcomWriter::ValueLine(bool plain, std::string_view head, int level,
                                    std::string_view tag, std::string_view value) {
    // `head` is what WriteLine puts before the value, so a plain value that fits gives the
    // same line.
    if (plain && head.size() + value.size() + 2 <= kMaxLineLength) {
        char* p = Room(head.size() + value.size() + 2);
        p = Put(p, head);
        p = Put(p, value);
        *p++ = '\r';
        *p++ = '\n';
        EndLine(p);
    } else {
        WriteLine(level, tag, value);
    }
}

// WritePointerLine with its level, tag and blank given as `head`.
inline void GedcomWriter::PointerLine(std::string_view head, char letter, int number) {
    char* p = Room(head.size() + kXrefRoom + 2);
    p = Put(p, head);
    p = PutXref(p, letter, number);
    *p++ = '\r';
    *p++ = '\n';
    EndLine(p);
}

// The SEX value: M, F or U for a sex text that begins with one of them in either case; any
// other first character as it stands (a whole UTF-8 character); U without a sex text.
static std::string_view SexValue(const char* sex) {
    if (sex == nullptr || sex[0] == '\0') return "U";
    switch (sex[0]) {
        case 'M':
        case 'm':
            return "M";
        case 'F':
        case 'f':
            return "F";
        case 'U':
        case 'u':
            return "U";
    }
    std::size_t n = 1;
    if ((static_cast<unsigned char>(sex[0]) & 0xC0) == 0xC0) {
        while (n < 4 && (static_cast<unsigned char>(sex[n]) & 0xC0) == 0x80) ++n;
    }
    return std::string_view(sex, n);
}

void GEDCOM_FILE::CreateIndividualRecord(ASCII_FILE* AsciiFile) {
    PrepareRecords(AsciiFile);
    // A line read again is not written again.
    int known = PersonIndex.Find(ReadReferenceNumber(AsciiFile->getRefN()));
    if (known >= 0 && IsWritten(static_cast<std::size_t>(known))) return;
    int pid = FormatIndividual(*AsciiFile, AsciiFile->getLine(), AsciiFile->getRecordNumber(), &Out,
                               &Own.Log);
    if (pid >= 0) MarkWritten(pid);
}

void GEDCOM_FILE::PrepareRecords(const ASCII_FILE* AsciiFile) {
    BuildSpouseIndex();
    Own.WrittenBits.resize(People.size() / 64 + 1, 0);
    PrepareHeads(AsciiFile);
}

void GEDCOM_FILE::MarkWritten(int person) {
    auto pid = static_cast<std::size_t>(person);
    if (pid / 64 >= Own.WrittenBits.size()) Own.WrittenBits.resize(People.size() / 64 + 1, 0);
    Own.WrittenBits[pid / 64] |= std::uint64_t{1} << (pid % 64);
    ++Own.IndividualRecords;
}

int GEDCOM_FILE::FormatIndividual(const ASCII_FILE& layout, const LineFields& line, int record,
                                  GedcomWriter* out, FindingLog* log) const {
    int RefN = ReadReferenceNumber(line.FieldAt(layout.getRefnInx()));
    if (RefN == 0) return -1;
    int pid = PersonIndex.FindShared(RefN);
    if (pid < 0) return -1;
    const Person& person = People[static_cast<std::size_t>(pid)];
    // Only the line that holds the number in pass one is written (a repeat is skipped).
    if (person.FirstRecord != record) return -1;

    GedcomWriter& w = *out;
    w.WriteRecordStart('I', RefN, "INDI");

    // The fields are taken as views of the current line, without copies; a line without '@'
    // and control characters goes out without a look at each of its values.
    const bool plain = line.IsPlain();
    const NAME_INDEX& name = layout.getNameIndex();
    std::string_view first = line.Text(name.First);
    std::string_view middle = line.Text(name.Middle);
    std::string_view last = line.Text(name.Last);
    constexpr std::string_view kNameHead = "1 NAME ";
    std::size_t nameLength = first.size() + (middle.empty() ? 0 : 1 + middle.size()) +
                             (last.empty() ? 2 : 3 + last.size());
    if (plain && kNameHead.size() + nameLength + 2 <= kMaxLineLength) {
        // The value is put together in place: given name, middle name, " /surname/".
        char* p = Put(w.Room(kNameHead.size() + nameLength + 2), kNameHead);
        p = Put(p, first);
        if (!middle.empty()) {
            *p++ = ' ';
            p = Put(p, middle);
        }
        if (!last.empty()) {
            *p++ = ' ';
            *p++ = '/';
            p = Put(p, last);
            *p++ = '/';
        } else {
            *p++ = '/';
            *p++ = '/';
        }
        *p++ = '\r';
        *p++ = '\n';
        w.EndLine(p);
    } else {
        w.Str.clear();
        w.Str.append(first);
        if (!middle.empty()) {
            w.Str.push_back(' ');
            w.Str.append(middle);
        }
        if (!last.empty()) {
            w.Str.append(" /");
            w.Str.append(last);
            w.Str.push_back('/');
        } else {
            w.Str.append("//");
        }
        w.WriteLine(1, "NAME", w.Str);
    }
    w.ValueLine(plain, "1 SEX ", 1, "SEX", SexValue(line.FieldAt(layout.getSexInx())));
    std::string_view occupation = line.Text(layout.getOccupationInx());
    if (!occupation.empty()) w.ValueLine(plain, "1 OCCU ", 1, "OCCU", occupation);

    for (int i = 0, n = layout.getEventCount(); i < n; ++i) {
        // What getEvent gives: the tag, the date, and the place parts joined with ", ".
        const Event& slot = layout.getEventSlot(i);
        std::string_view date = line.Text(slot.Date);
        std::size_t parts = 0, placeLength = 0;
        for (int inx : slot.Place) {
            std::string_view part = line.Text(inx);
            if (part.empty()) continue;
            placeLength += (parts++ == 0 ? 0 : 2) + part.size();
        }
        if (slot.Label.empty() || (date.empty() && parts == 0)) continue;
        const std::string& tagLine = EventLines[static_cast<std::size_t>(i)];
        w.EndLine(Put(w.Room(tagLine.size()), tagLine));
        if (!date.empty()) WriteDate(line, record, RefN, slot.Label, date, plain, out, log);
        if (parts == 0) continue;
        constexpr std::string_view kPlaceHead = "2 PLAC ";
        if (plain && kPlaceHead.size() + placeLength + 2 <= kMaxLineLength) {
            char* p = Put(w.Room(kPlaceHead.size() + placeLength + 2), kPlaceHead);
            bool firstPart = true;
            for (int inx : slot.Place) {
                std::string_view part = line.Text(inx);
                if (part.empty()) continue;
                if (!firstPart) {
                    *p++ = ',';
                    *p++ = ' ';
                }
                firstPart = false;
                p = Put(p, part);
            }
            *p++ = '\r';
            *p++ = '\n';
            w.EndLine(p);
        } else {
            w.Str.clear();
            for (int inx : slot.Place) {
                std::string_view part = line.Text(inx);
                if (part.empty()) continue;
                if (!w.Str.empty()) w.Str.append(", ");
                w.Str.append(part);
            }
            w.WriteLine(2, "PLAC", w.Str);
        }
    }
    for (int i = 0, n = layout.getGedcomCount(); i < n; ++i) {
        const GEDCOM& slot = layout.getGedcomSlot(i);
        std::string_view value = line.Text(slot.Inx);
        if (!slot.Label.empty() && !value.empty()) {
            w.ValueLine(plain, GedcomHeads[static_cast<std::size_t>(i)], 1, slot.Label, value);
        }
    }
    for (int family : SpouseFamiliesOf(pid)) {
        w.PointerLine("1 FAMS ", 'F', FamilyList[static_cast<std::size_t>(family)].getID());
    }
    if (person.ChildOf >= 0) {
        w.PointerLine("1 FAMC ", 'F', FamilyList[static_cast<std::size_t>(person.ChildOf)].getID());
    }
    return pid;
}

void GEDCOM_FILE::PrepareHeads(const ASCII_FILE* AsciiFile) {
    if (HeadsFor == AsciiFile) return;
    HeadsFor = AsciiFile;
    // The lines as WriteLine makes them: level, blank, the tag with control characters made
    // blanks, then CR LF for an event's own line and a blank before a pass-through value.
    auto head = [](std::string_view tag, std::string_view after) {
        std::string text = "1 ";
        for (char c : tag) text.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
        text.append(after);
        return text;
    };
    EventLines.clear();
    for (int i = 0, n = AsciiFile->getEventCount(); i < n; ++i) {
        EventLines.push_back(head(AsciiFile->getEventSlot(i).Label, "\r\n"));
    }
    GedcomHeads.clear();
    for (int i = 0, n = AsciiFile->getGedcomCount(); i < n; ++i) {
        GedcomHeads.push_back(head(AsciiFile->getGedcomSlot(i).Label, " "));
    }
}

// The DATE line of an event: converted to GEDCOM form when --dates asks for it, otherwise (and
// when the text is no numeric date) as written; a date no calendar has is kept and reported.
void GEDCOM_FILE::WriteDate(const LineFields&, int record, int RefN, std::string_view label,
                            std::string_view date, bool plain, GedcomWriter* out,
                            FindingLog* log) const {
    switch (ConvertDate(date, Dates, &out->DateOut)) {
        case DateForm::CONVERTED:
            out->WriteLine(2, "DATE", out->DateOut);
            return;
        case DateForm::IMPOSSIBLE:
            log->List.push_back(Finding{FindingKind::IMPOSSIBLE_DATE, record, RefN,
                                        static_cast<int>(log->Texts.size())});
            log->Texts.push_back(std::string(label) + " " + std::string(date));
            break;
        case DateForm::KEPT:
            break;
    }
    out->ValueLine(plain, "2 DATE ", 2, "DATE", date);
}

// ---------------------------------------------------------------------------------------------
// The family records

void GEDCOM_FILE::CreateFamilyRecords() {
    CreateMinimalRecords();
    FormatFamilies(0, FamilyList.size(), &Out);
}

void GEDCOM_FILE::CreateMinimalRecords() {
    BuildSpouseIndex();
    // Everyone a family names gets a record, so that every pointer has its target: people
    // named as parents without a line of their own, and, after an abort, those whose line was
    // not reached.
    for (std::size_t pid = 0; pid < People.size(); ++pid) {
        Person& person = People[pid];
        std::span<const int> spouseOf = SpouseFamiliesOf(static_cast<int>(pid));
        if (IsWritten(pid) || (spouseOf.empty() && person.ChildOf < 0)) continue;
        MarkWritten(static_cast<int>(pid));
        ++Own.MinimalRecords;
        // Where to look in the input: the person's own line when an abort came before it, else
        // the line of a child of theirs.
        Finding finding{FindingKind::MINIMAL_RECORD, person.FirstRecord, person.RefN, 1};
        if (person.FirstRecord == 0) {
            finding.Other = 0;
            if (!spouseOf.empty()) {
                const FAMILY& f = FamilyList[static_cast<std::size_t>(spouseOf.front())];
                if (f.getChildCount() > 0) {
                    finding.Record =
                        People[static_cast<std::size_t>(PersonIndex.Find(f.getChild(0)))]
                            .FirstRecord;
                }
            }
        }
        Own.Log.List.push_back(finding);
        WriteRecordStart('I', person.RefN, "INDI");
        std::string_view sex = "U";
        if (!spouseOf.empty()) {
            const FAMILY& f = FamilyList[static_cast<std::size_t>(spouseOf.front())];
            sex = f.getFather() == person.RefN ? "M" : "F";
        }
        WriteLine(1, "SEX", sex);
        for (int family : spouseOf) {
            Out.PointerLine("1 FAMS ", 'F', FamilyList[static_cast<std::size_t>(family)].getID());
        }
        if (person.ChildOf >= 0) {
            Out.PointerLine("1 FAMC ", 'F',
                            FamilyList[static_cast<std::size_t>(person.ChildOf)].getID());
        }
    }
}

void GEDCOM_FILE::FormatFamilies(std::size_t first, std::size_t end, GedcomWriter* out) const {
    for (std::size_t i = first; i < end && i < FamilyList.size(); ++i) {
        const FAMILY& family = FamilyList[i];
        out->WriteRecordStart('F', family.getID(), "FAM");
        if (family.getFather() != 0) out->PointerLine("1 HUSB ", 'I', family.getFather());
        if (family.getMother() != 0) out->PointerLine("1 WIFE ", 'I', family.getMother());
        for (int child : family.Children()) out->PointerLine("1 CHIL ", 'I', child);
    }
}
