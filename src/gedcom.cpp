#include "gedcom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "ascfile.h"
#include "console.h"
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

inline bool NeedsEscape(unsigned char c) { return c == '@' || (c < 0x20 && c != '\t'); }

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
    OutBuf.reserve(kFlushAt + 4096);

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

void GEDCOM_FILE::FlushBuffer() {
    const char* p = OutBuf.data();
    std::size_t left = OutBuf.size();
    while (left > 0 && !Failed && oFd >= 0) {
        ssize_t n = write(oFd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("writing", errno);
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    OutBuf.clear();
}

int GEDCOM_FILE::Close() {
    if (Closed) return Failed ? ERROR_FILE_WRITE : SUCCESS;
    if (oFd < 0) {
        Closed = true;
        return ERROR_FILE_OPEN;
    }
    WriteLine(0, "TRLR");
    FlushBuffer();
    if (!Failed) {
        mode_t mask = umask(0);
        umask(mask);
        if (fchmod(oFd, 0666 & ~mask) != 0) Fail("writing", errno);
    }
    if (close(oFd) != 0 && !Failed) Fail("closing", errno);
    oFd = -1;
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

void GEDCOM_FILE::EndLine() {
    OutBuf.append("\r\n", 2);
    if (OutBuf.size() >= kFlushAt) FlushBuffer();
}

static void AppendLevel(std::string* out, int level) {
    if (level < 10) {
        out->push_back(static_cast<char>('0' + level));
    } else {
        out->append(std::to_string(level));
    }
}

// Tags and cross-references go out as they are, but for control characters, which would
// break the line.
static void AppendSanitized(std::string* out, std::string_view text) {
    for (char c : text) {
        out->push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    }
}

void GEDCOM_FILE::WriteLine(int level, std::string_view tag) {
    AppendLevel(&OutBuf, level);
    OutBuf.push_back(' ');
    AppendSanitized(&OutBuf, tag);
    EndLine();
}

void GEDCOM_FILE::WriteRecordStart(char letter, int number, std::string_view tag) {
    OutBuf.append("0 ", 2);
    AppendXref(&OutBuf, letter, number);
    OutBuf.push_back(' ');
    OutBuf.append(tag);
    EndLine();
}

void GEDCOM_FILE::WritePointerLine(int level, std::string_view tag, char letter, int number) {
    AppendLevel(&OutBuf, level);
    OutBuf.push_back(' ');
    OutBuf.append(tag);
    OutBuf.push_back(' ');
    AppendXref(&OutBuf, letter, number);
    EndLine();
}

void GEDCOM_FILE::WriteLine(int level, std::string_view tag, std::string_view value) {
    std::size_t lineStart = OutBuf.size();
    AppendLevel(&OutBuf, level);
    OutBuf.push_back(' ');
    AppendSanitized(&OutBuf, tag);
    OutBuf.push_back(' ');
    std::size_t prefix = OutBuf.size() - lineStart;

    bool plain = true;
    for (char c : value) {
        if (NeedsEscape(static_cast<unsigned char>(c))) {
            plain = false;
            break;
        }
    }
    if (plain && prefix + value.size() + 2 <= kMaxLineLength) {
        OutBuf.append(value);
        EndLine();
        return;
    }
    // Escape first, then cut the escaped text into pieces that fit.
    Line.clear();
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        if (u == '@') {
            Line.append("@@", 2);
        } else {
            Line.push_back(u < 0x20 && u != '\t' ? ' ' : c);
        }
    }
    std::string_view text(Line);
    std::size_t pos = 0;
    std::string concPrefix;
    AppendLevel(&concPrefix, level + 1);
    concPrefix.append(" CONC ");
    for (bool first = true;; first = false) {
        if (!first) {
            OutBuf.append(concPrefix);
            prefix = concPrefix.size();
        }
        std::size_t room = kMaxLineLength - 2 - prefix;
        if (text.size() - pos <= room) {
            OutBuf.append(text.substr(pos));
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
        OutBuf.append(text.substr(pos, cut - pos));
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

void GEDCOM_FILE::SetParent(int family, bool mother, int RefN) {
    FAMILY& f = FamilyList[static_cast<std::size_t>(family)];
    Person& p = People[static_cast<std::size_t>(PersonFor(RefN))];
    if (mother) {
        f.setMother(RefN);
        p.IsMother = true;
    } else {
        f.setFather(RefN);
        p.IsFather = true;
    }
}

// A family with one parent waits in that parent's list until a line names the other parent.
void GEDCOM_FILE::PushPending(int family) {
    const FAMILY& f = FamilyList[static_cast<std::size_t>(family)];
    if ((f.getMother() == 0) == (f.getFather() == 0)) return;
    bool byFather = f.getFather() != 0;
    Person& p = People[static_cast<std::size_t>(
        PersonIndex.Find(byFather ? f.getFather() : f.getMother()))];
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
    Person& p = People[static_cast<std::size_t>(
        PersonIndex.Find(byFather ? f.getFather() : f.getMother()))];
    int& head = byFather ? p.NoMotherHead : p.NoFatherHead;
    int& tail = byFather ? p.NoMotherTail : p.NoFatherTail;
    head = NextPending[static_cast<std::size_t>(family)];
    if (head < 0) tail = -1;
    NextPending[static_cast<std::size_t>(family)] = -1;
}

int GEDCOM_FILE::NewFamily(int Mother, int Father) {
    int index = static_cast<int>(FamilyList.size());
    FamilyList.emplace_back();
    NextPending.push_back(-1);
    FamilyList.back().setID(NextFamilyID++);
    if (Mother != 0) SetParent(index, true, Mother);
    if (Father != 0) SetParent(index, false, Father);
    if (Mother != 0 && Father != 0) CoupleIndex.Insert(CoupleKey(Mother, Father), index);
    PushPending(index);
    return index;
}

void GEDCOM_FILE::AddChild(int family, int pid) {
    Person& p = People[static_cast<std::size_t>(pid)];
    if (p.ChildOf >= 0) {
        // Each line adds its own person once, so this is a guard: one FAMC per person keeps
        // every CHIL pointer answered.
        FindingList.push_back(Finding{FindingKind::CHILD_OF_SEVERAL, p.FirstRecord, p.RefN, 0});
        return;
    }
    FamilyList[static_cast<std::size_t>(family)].addChild(p.RefN);
    p.ChildOf = family;
}

void GEDCOM_FILE::CreateFamilyLinkage(ASCII_FILE* AsciiFile) {
    int record = AsciiFile->getRecordNumber();
    int Child = ReadReferenceNumber(AsciiFile->getRefN());
    if (Child == 0) {
        FindingList.push_back(Finding{FindingKind::NO_REFERENCE, record, 0, 0});
        return;
    }
    int pid = PersonFor(Child);
    if (People[static_cast<std::size_t>(pid)].FirstRecord != 0) {
        FindingList.push_back(Finding{FindingKind::REPEATED_REFERENCE, record, Child,
                                      People[static_cast<std::size_t>(pid)].FirstRecord});
        return;
    }
    const char* sex = AsciiFile->getSex();
    {
        Person& p = People[static_cast<std::size_t>(pid)];
        p.FirstRecord = record;
        if (sex != nullptr && (sex[0] == 'M' || sex[0] == 'm')) p.Sex = 'M';
        if (sex != nullptr && (sex[0] == 'F' || sex[0] == 'f')) p.Sex = 'F';
    }
    int Mother = ReadReferenceNumber(AsciiFile->getMother());
    int Father = ReadReferenceNumber(AsciiFile->getFather());
    if (Father == Child || Mother == Child) {
        // Nobody is their own parent: that link would make a loop in every family tree.
        int which = (Father == Child ? 1 : 0) | (Mother == Child ? 2 : 0);
        FindingList.push_back(Finding{FindingKind::OWN_PARENT, record, Child, which});
        if (Father == Child) Father = 0;
        if (Mother == Child) Mother = 0;
    }

    if (Mother == 0 && Father == 0) {
        if (sex == nullptr || sex[0] == '\0') {
            AddChild(NewFamily(0, 0), pid);
            return;
        }
        // A person without parents enters as a parent, once, in the role the sex gives.
        bool male = sex[0] == 'M' || sex[0] == 'm';
        const Person& p = People[static_cast<std::size_t>(pid)];
        if (male ? p.IsFather : p.IsMother) return;
        NewFamily(male ? 0 : Child, male ? Child : 0);
        return;
    }

    int family = -1;
    if (Mother != 0 && Father != 0) {
        family = CoupleIndex.Find(CoupleKey(Mother, Father));
        if (family < 0) {
            // The first family, in list order, that waits for exactly this missing parent.
            int byFather = People[static_cast<std::size_t>(PersonFor(Father))].NoMotherHead;
            int byMother = People[static_cast<std::size_t>(PersonFor(Mother))].NoFatherHead;
            int pick = byFather >= 0 && (byMother < 0 || byFather < byMother) ? byFather : byMother;
            if (pick >= 0) {
                PopPending(pick);
                bool missingMother = FamilyList[static_cast<std::size_t>(pick)].getMother() == 0;
                SetParent(pick, missingMother, missingMother ? Mother : Father);
                CoupleIndex.Insert(CoupleKey(Mother, Father), pick);
                family = pick;
            } else {
                family = NewFamily(Mother, Father);
            }
        }
    } else if (Father != 0) {
        family = People[static_cast<std::size_t>(PersonFor(Father))].NoMotherHead;
        if (family < 0) family = NewFamily(0, Father);
    } else {
        family = People[static_cast<std::size_t>(PersonFor(Mother))].NoFatherHead;
        if (family < 0) family = NewFamily(Mother, 0);
    }
    AddChild(family, pid);
}

void GEDCOM_FILE::DropPlaceholderFamilies() {
    // A person without parents enters as a parent alone; when a later line then puts that
    // person beside a spouse in another family, the lone family holds nothing any more (one
    // parent, no child) and would show as an empty marriage. Such families are dropped and the
    // rest renumbered in their order, before any number is written.
    std::vector<int> families(People.size(), 0);  // per person: families as a parent
    for (const FAMILY& f : FamilyList) {
        if (f.getFather() != 0) ++families[static_cast<std::size_t>(PersonIndex.Find(f.getFather()))];
        if (f.getMother() != 0 && f.getMother() != f.getFather()) {
            ++families[static_cast<std::size_t>(PersonIndex.Find(f.getMother()))];
        }
    }
    std::vector<int> newIndex(FamilyList.size(), -1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FamilyList.size(); ++i) {
        const FAMILY& f = FamilyList[i];
        bool lone = f.getChildCount() == 0 && (f.getFather() == 0) != (f.getMother() == 0);
        int parent = f.getFather() != 0 ? f.getFather() : f.getMother();
        if (lone && families[static_cast<std::size_t>(PersonIndex.Find(parent))] > 1) {
            --families[static_cast<std::size_t>(PersonIndex.Find(parent))];
            continue;
        }
        newIndex[i] = static_cast<int>(kept);
        if (kept != i) FamilyList[kept] = std::move(FamilyList[i]);
        FamilyList[kept].setID(static_cast<int>(kept) + 1);
        ++kept;
    }
    if (kept == FamilyList.size()) return;
    DroppedFamilies = static_cast<int>(FamilyList.size() - kept);
    FamilyList.resize(kept);
    NextFamilyID = static_cast<int>(kept) + 1;
    for (Person& p : People) {
        if (p.ChildOf >= 0) p.ChildOf = newIndex[static_cast<std::size_t>(p.ChildOf)];
    }
}

// Findings that need the whole family list: parents whose own sex text says otherwise, and
// families left with one parent and no child.
void GEDCOM_FILE::CheckParents() {
    for (const Person& p : People) {
        if (p.FirstRecord == 0) continue;
        if (p.IsFather && p.Sex == 'F') {
            FindingList.push_back(Finding{FindingKind::FEMALE_FATHER, p.FirstRecord, p.RefN, 0});
        }
        if (p.IsMother && p.Sex == 'M') {
            FindingList.push_back(Finding{FindingKind::MALE_MOTHER, p.FirstRecord, p.RefN, 0});
        }
    }
    for (const FAMILY& f : FamilyList) {
        if (f.getChildCount() != 0 || (f.getFather() == 0) == (f.getMother() == 0)) continue;
        int parent = f.getFather() != 0 ? f.getFather() : f.getMother();
        const Person& p = People[static_cast<std::size_t>(PersonIndex.Find(parent))];
        FindingList.push_back(Finding{FindingKind::LONE_PARENT, p.FirstRecord, parent, f.getID()});
    }
}

void GEDCOM_FILE::BuildSpouseIndex() {
    if (SpouseIndexBuilt) return;
    SpouseIndexBuilt = true;
    CoupleIndex.Clear();
    NextPending.clear();
    NextPending.shrink_to_fit();
    DropPlaceholderFamilies();
    CheckParents();
    std::size_t n = People.size();
    SpouseStart.assign(n + 1, 0);
    auto each = [&](auto&& visit) {
        for (std::size_t i = 0; i < FamilyList.size(); ++i) {
            int father = FamilyList[i].getFather();
            int mother = FamilyList[i].getMother();
            if (father != 0) visit(PersonIndex.Find(father), static_cast<int>(i));
            if (mother != 0 && mother != father) visit(PersonIndex.Find(mother), static_cast<int>(i));
        }
    };
    each([&](int pid, int) { ++SpouseStart[static_cast<std::size_t>(pid) + 1]; });
    for (std::size_t i = 0; i < n; ++i) SpouseStart[i + 1] += SpouseStart[i];
    SpouseFamilies.assign(static_cast<std::size_t>(SpouseStart[n]), 0);
    std::vector<int> fill(SpouseStart.begin(), SpouseStart.end() - 1);
    each([&](int pid, int family) {
        SpouseFamilies[static_cast<std::size_t>(fill[static_cast<std::size_t>(pid)]++)] = family;
    });
}

std::span<const int> GEDCOM_FILE::FindMarriage(int Individual) {
    BuildSpouseIndex();
    int pid = Individual == 0 ? -1 : PersonIndex.Find(Individual);
    if (pid < 0) return {};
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
    BuildSpouseIndex();
    int RefN = ReadReferenceNumber(AsciiFile->getRefN());
    if (RefN == 0) return;
    int pid = PersonIndex.Find(RefN);
    if (pid < 0) return;
    Person& person = People[static_cast<std::size_t>(pid)];
    // Only the line that holds the number in pass one is written (a repeat is skipped).
    if (person.FirstRecord != AsciiFile->getRecordNumber() || person.Written) return;
    person.Written = true;
    ++IndividualRecords;

    WriteRecordStart('I', RefN, "INDI");

    const char* first = AsciiFile->getFirstName();
    const char* middle = AsciiFile->getMiddleName();
    const char* last = AsciiFile->getLastName();
    Str.clear();
    if (first != nullptr) Str.append(first);
    if (middle != nullptr) {
        Str.push_back(' ');
        Str.append(middle);
    }
    if (last != nullptr) {
        Str.append(" /");
        Str.append(last);
        Str.push_back('/');
    } else {
        Str.append("//");
    }
    WriteLine(1, "NAME", Str);
    WriteLine(1, "SEX", SexValue(AsciiFile->getSex()));
    const char* occupation = AsciiFile->getOccupation();
    if (occupation != nullptr) WriteLine(1, "OCCU", occupation);

    for (int i = 0, n = AsciiFile->getEventCount(); i < n; ++i) {
        AsciiFile->getEvent(i, &Label, &DateStr, &Str);
        if (Label.empty() || (DateStr.empty() && Str.empty())) continue;
        WriteLine(1, Label);
        if (!DateStr.empty()) WriteDate(AsciiFile, RefN);
        if (!Str.empty()) WriteLine(2, "PLAC", Str);
    }
    for (int i = 0, n = AsciiFile->getGedcomCount(); i < n; ++i) {
        AsciiFile->getGedcom(i, &Label, &Str);
        if (!Label.empty() && !Str.empty()) WriteLine(1, Label, Str);
    }
    for (int family : FindMarriage(RefN)) {
        WritePointerLine(1, "FAMS", 'F', FamilyList[static_cast<std::size_t>(family)].getID());
    }
    if (const FAMILY* family = FindFamily(RefN)) WritePointerLine(1, "FAMC", 'F', family->getID());
}

// The DATE line of the event in Label and DateStr.
void GEDCOM_FILE::WriteDate(ASCII_FILE* AsciiFile, int RefN) {
    switch (ConvertDate(DateStr, Dates, &DateOut)) {
        case DateForm::CONVERTED:
            WriteLine(2, "DATE", DateOut);
            return;
        case DateForm::IMPOSSIBLE:
            FindingList.push_back(Finding{FindingKind::IMPOSSIBLE_DATE,
                                          AsciiFile->getRecordNumber(), RefN,
                                          static_cast<int>(FindingTextList.size())});
            FindingTextList.push_back(Label + " " + DateStr);
            break;
        case DateForm::KEPT:
            break;
    }
    WriteLine(2, "DATE", DateStr);
}

// ---------------------------------------------------------------------------------------------
// The family records

void GEDCOM_FILE::CreateFamilyRecords() {
    BuildSpouseIndex();
    // Everyone a family names gets a record, so that every pointer has its target: people
    // named as parents without a line of their own, and, after an abort, those whose line was
    // not reached.
    for (std::size_t pid = 0; pid < People.size(); ++pid) {
        Person& person = People[pid];
        std::span<const int> spouseOf = FindMarriage(person.RefN);
        if (person.Written || (spouseOf.empty() && person.ChildOf < 0)) continue;
        person.Written = true;
        ++MinimalRecords;
        ++IndividualRecords;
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
        FindingList.push_back(finding);
        WriteRecordStart('I', person.RefN, "INDI");
        std::string_view sex = "U";
        if (!spouseOf.empty()) {
            const FAMILY& f = FamilyList[static_cast<std::size_t>(spouseOf.front())];
            sex = f.getFather() == person.RefN ? "M" : "F";
        }
        WriteLine(1, "SEX", sex);
        for (int family : spouseOf) {
            WritePointerLine(1, "FAMS", 'F', FamilyList[static_cast<std::size_t>(family)].getID());
        }
        if (person.ChildOf >= 0) {
            WritePointerLine(1, "FAMC", 'F',
                             FamilyList[static_cast<std::size_t>(person.ChildOf)].getID());
        }
    }
    for (const FAMILY& family : FamilyList) {
        WriteRecordStart('F', family.getID(), "FAM");
        if (family.getFather() != 0) WritePointerLine(1, "HUSB", 'I', family.getFather());
        if (family.getMother() != 0) WritePointerLine(1, "WIFE", 'I', family.getMother());
        for (int child : family.Children()) WritePointerLine(1, "CHIL", 'I', child);
    }
}
