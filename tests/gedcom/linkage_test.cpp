// The families that the first pass builds, the links of every person to them, the minimal
// records of people without a line, and the lines that cannot name a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <regex>

#include "ged_util.h"
#include "gedcom_invariants.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

// Lines are "number,sex,father,mother".
const char* const kLayout = "DEL=,\nREFN=1\nSEX=2\nFATHER=3\nMOTHER=4\nEND\n";

int CountRecords(const std::string& ged, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : GedLines(ged)) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace

// Long for its table of cases, one row per case.
TEST(Linkage, FamiliesFromLines) {
    struct Case {
        const char* what;
        const char* input;
        std::vector<std::string> families;
    } cases[] = {
        {"two children of one couple", "13,M,11,12\n14,F,11,12\n", {"1: H11 W12 C13 C14"}},
        {"a parent listed first gets the spouse and child",
         "11,M,,\n13,M,11,12\n",
         {"1: H11 W12 C13"}},
        {"both spouses listed first give one family",
         "11,M,,\n12,F,,\n13,M,11,12\n",
         {"1: H11 W12 C13"}},
        {"wife listed before husband", "12,F,,\n11,M,,\n13,,11,12\n", {"1: H11 W12 C13"}},
        {"parents listed after their child", "13,M,11,12\n11,M,,\n12,F,,\n", {"1: H11 W12 C13"}},
        {"dropped family renumbers the rest",
         "11,M,,\n12,F,,\n13,,11,12\n31,,41,\n",
         {"1: H11 W12 C13", "2: H41 C31"}},
        {"second wife", "13,M,11,12\n15,F,11,14\n", {"1: H11 W12 C13", "2: H11 W14 C15"}},
        {"second husband", "13,M,11,12\n15,F,16,12\n", {"1: H11 W12 C13", "2: H16 W12 C15"}},
        {"father-only line beside a couple",
         "13,M,11,12\n14,F,11,\n",
         {"1: H11 W12 C13", "2: H11 C14"}},
        {"mother-only line beside a couple",
         "13,M,11,12\n14,F,,12\n",
         {"1: H11 W12 C13", "2: W12 C14"}},
        {"father-only lines share a family", "14,F,11,\n15,M,11,\n", {"1: H11 C14 C15"}},
        {"mother-only lines share a family", "14,F,,12\n15,M,,12\n", {"1: W12 C14 C15"}},
        {"a one-parent family with a child keeps its one parent",
         "14,F,11,\n13,M,11,12\n",
         {"1: H11 C14", "2: H11 W12 C13"}},
        {"children of one parent each keep their family",
         "21,,11,\n22,,,12\n13,,11,12\n",
         {"1: H11 C21", "2: W12 C22", "3: H11 W12 C13"}},
        {"a parent's own family is completed, not one with children",
         "21,,11,\n12,F,,\n13,,11,12\n",
         {"1: H11 C21", "2: H11 W12 C13"}},
        {"spouses each found in another family",
         "13,,11,12\n23,,21,22\n31,,11,22\n",
         {"1: H11 W12 C13", "2: H21 W22 C23", "3: H11 W22 C31"}},
        {"a married father and a woman alone",
         "13,,11,12\n21,F,,\n31,,11,21\n",
         {"1: H11 W12 C13", "2: H11 W21 C31"}},
        {"a father without a family yet", "31,,41,\n", {"1: H41 C31"}},
        {"no parents and no sex text: no family", "13,,,\n14,,,\n", {}},
        {"lone parents: no family", "11,M,,\n12,F,,\n", {}},
        {"families without a relationship leave no gap",
         "13,,,\n11,M,,\n31,,41,\n",
         {"1: H41 C31"}},
        {"a father whose sex text says F", "13,,11,12\n11,F,,\n", {"1: H11 W12 C13"}},
        {"a parent's own parents", "13,,11,12\n11,M,1,2\n", {"1: H11 W12 C13", "2: H1 W2 C11"}},
        {"a repeated number links nothing", "13,,11,12\n13,,21,22\n", {"1: H11 W12 C13"}},
        {"negative numbers name people", "13,,-5,-6\n", {"1: H-5 W-6 C13"}},
        {"0 and text without digits name nobody", "13,,0,abc\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult r = Convert(dir, c.input, kLayout);
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        EXPECT_EQ(FamilySummary(r.ged), c.families);
        EXPECT_EQ(LinkProblems(r.ged), std::vector<std::string>{});
    }
}

// A family never has one person as husband and wife: of one number in both parent fields the
// mother link stays where what the lines before say of that person is female, else the father
// link; the report names the line.
TEST(Linkage, OnePersonAsFatherAndMotherKeepsOneLink) {
    struct Case {
        const char* what;
        const char* input;
        std::vector<std::string> families;
        const char* records;  // of the report line, empty for none
    } cases[] = {
        {"a woman by her sex text", "1,F,,\n2,M,1,1\n", {"1: W1 C2"}, "record 2"},
        {"a man by his sex text", "1,M,,\n2,M,1,1\n", {"1: H1 C2"}, "record 2"},
        {"no line of their own", "2,M,1,1\n3,F,1,1\n", {"1: H1 C2 C3"}, "records 1, 2"},
        {"a line after the child is not known yet", "2,,1,1\n1,F,,\n", {"1: H1 C2"}, "record 1"},
        {"known as a mother only", "3,,,1\n2,,1,1\n", {"1: W1 C3 C2"}, "record 2"},
        {"known as father and mother",
         "3,,1,\n4,,,1\n2,,1,1\n",
         {"1: H1 C3 C2", "2: W1 C4"},
         "record 3"},
        {"the person's own number in both is left out alone", "2,M,2,2\n", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult r = Convert(dir, c.input, kLayout);
        ASSERT_EQ(r.status, EXIT_COMPLETE) << r.transcript;
        EXPECT_EQ(FamilySummary(r.ged), c.families);
        GedcomCheck check = CheckGedcomInvariants(r.ged);
        EXPECT_TRUE(check.ok()) << check.Violations.front();
        const std::string line =
            std::string(".... Father and mother are one person, one link left out: ") +
            std::to_string(std::count(c.records, c.records + std::strlen(c.records), ',') + 1) +
            " (" + c.records + ")\n";
        EXPECT_EQ(r.transcript.find(line) != std::string::npos, *c.records != 0) << r.transcript;
    }
}

// A parent's record lists every family in which the person is husband or wife, whatever the
// sex text says, and then the family in which the person is a child.
TEST(Linkage, SpouseLinksIgnoreTheSexText) {
    TempDir dir;
    RunResult r = Convert(dir, "13,,11,12\n15,,11,14\n11,F,1,2\n12,U,,\n", kLayout);
    EXPECT_EQ(FamilySummary(r.ged),
              (std::vector<std::string>{"1: H11 W12 C13", "2: H11 W14 C15", "3: H1 W2 C11"}));
    EXPECT_EQ(Record(r.ged, "@I011@"),
              "0 @I011@ INDI\r\n1 NAME //\r\n1 SEX F\r\n1 FAMS @F001@\r\n1 FAMS @F002@\r\n"
              "1 FAMC @F003@\r\n");
    EXPECT_EQ(Record(r.ged, "@I012@"),
              "0 @I012@ INDI\r\n1 NAME //\r\n1 SEX U\r\n1 FAMS @F001@\r\n");
}

// People named as parents without a line of their own get a record of their sex and spouse
// families, after the records of the lines and before the family records.
TEST(Linkage, MinimalRecordsForParentsWithoutLines) {
    TempDir dir;
    RunResult r = Convert(dir, "13,,11,12\n15,,11,14\n", kLayout);
    EXPECT_EQ(r.status, EXIT_COMPLETE);
    std::string body = Body(r.ged);
    std::size_t lastLine = body.find("0 @I015@");
    std::size_t firstMinimal = body.find("0 @I011@");
    std::size_t firstFamily = body.find("0 @F001@");
    EXPECT_LT(lastLine, firstMinimal);
    EXPECT_LT(firstMinimal, firstFamily);
    EXPECT_EQ(Record(r.ged, "@I011@"),
              "0 @I011@ INDI\r\n1 SEX M\r\n1 FAMS @F001@\r\n1 FAMS @F002@\r\n");
    EXPECT_EQ(Record(r.ged, "@I012@"), "0 @I012@ INDI\r\n1 SEX F\r\n1 FAMS @F001@\r\n");
    EXPECT_EQ(Record(r.ged, "@I014@"), "0 @I014@ INDI\r\n1 SEX F\r\n1 FAMS @F002@\r\n");
    EXPECT_EQ(CountRecords(r.ged, "0 @I"), 5);
    EXPECT_EQ(LinkProblems(r.ged), std::vector<std::string>{});
    // A "...." note tells how many were written.
    EXPECT_TRUE(std::regex_search(r.transcript,
                                  std::regex(R"(\n\.\.\.\. (?=[^\n]*\b3\b)(?=[^\n]*minimal))")))
        << r.transcript;
}

TEST(Linkage, FamilyHoldsAnyNumberOfChildren) {
    std::string input;
    std::string expected = "1: H11 W12";
    for (int child = 100; child < 125; ++child) {
        input += std::to_string(child) + ",,11,12\n";
        expected += " C" + std::to_string(child);
    }
    TempDir dir;
    RunResult r = Convert(dir, input, kLayout);
    EXPECT_EQ(FamilySummary(r.ged), std::vector<std::string>{expected});
    EXPECT_EQ(Record(r.ged, "@I124@"),
              "0 @I124@ INDI\r\n1 NAME //\r\n1 SEX U\r\n1 FAMC @F001@\r\n");
    EXPECT_EQ(LinkProblems(r.ged), std::vector<std::string>{});
}

// Lines without a usable number, and lines that repeat the number of an earlier line, are left
// out of both passes with a note that names them; the first line of a number keeps it.
TEST(Linkage, LinesWithoutTheirOwnNumberAreSkipped) {
    const char* layout = "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEND\n";
    TempDir dir;
    RunResult r = Convert(dir,
                          "Number,Surname,Given,Sex,Father,Mother\n"  // 1: a header row
                          "13,Lind,Carl,M,11,12\n"                    // 2
                          "0,Zero,Zed,M,11,12\n"                      // 3
                          ",Nobody,Ned,M,11,12\n"                     // 4
                          "13,Lind,Carlo,M,21,22\n"                   // 5: repeats 13
                          "99999999999,Big,Bo,M,11,12\n"              // 6: out of range
                          "14,Lind,Ida,F,11,12\n",                    // 7
                          layout);
    EXPECT_EQ(r.status, EXIT_COMPLETE);
    EXPECT_EQ(Body(r.ged),
              "0 @I013@ INDI\r\n1 NAME Carl /Lind/\r\n1 SEX M\r\n1 FAMC @F001@\r\n"
              "0 @I014@ INDI\r\n1 NAME Ida /Lind/\r\n1 SEX F\r\n1 FAMC @F001@\r\n"
              "0 @I011@ INDI\r\n1 SEX M\r\n1 FAMS @F001@\r\n"
              "0 @I012@ INDI\r\n1 SEX F\r\n1 FAMS @F001@\r\n"
              "0 @F001@ FAM\r\n1 HUSB @I011@\r\n1 WIFE @I012@\r\n1 CHIL @I013@\r\n"
              "1 CHIL @I014@\r\n");
    // Every skipped line is named in a "...." note; the repeat also names record 2.
    for (const char* skipped : {"1", "3", "4", "6"}) {
        SCOPED_TRACE(skipped);
        EXPECT_TRUE(std::regex_search(
            r.transcript, std::regex(std::string(R"(\n\.\.\.\. [^\n]*\b)") + skipped + R"(\b)")))
            << r.transcript;
    }
    EXPECT_TRUE(std::regex_search(r.transcript, std::regex(R"(\n\.\.\.\. [^\n]*\b5\b[^\n]*\b2\b)")))
        << r.transcript;
}

// The families must be exactly those of walking the family list in order for every line;
// here compared with such a walk on random files that mix every kind of line.
namespace {

struct ModelFamily {
    int mother = 0, father = 0;
    std::vector<int> children;
};

// Long because it is the whole model: the linkage rules as a plain walk over a list, written
// apart from the program's indexes so that the two can be held against each other.
std::vector<std::string> ListWalk(const std::vector<std::array<int, 4>>& lines) {
    std::vector<ModelFamily> families;
    std::vector<int> seen;
    std::vector<int> sexes;  // beside seen: the sex text of each line read
    auto first = [&](auto&& match) -> ModelFamily* {
        for (ModelFamily& f : families) {
            if (match(f)) return &f;
        }
        return nullptr;
    };
    for (auto [child, sex, father, mother] : lines) {
        if (child == 0 || std::find(seen.begin(), seen.end(), child) != seen.end()) continue;
        seen.push_back(child);
        sexes.push_back(sex);
        // Nobody is their own parent: such a link is left out.
        if (father == child) father = 0;
        if (mother == child) mother = 0;
        // One person as father and mother stays the mother only where what is known of them so
        // far says female: their line's sex text, or else being a mother and no father.
        if (father != 0 && father == mother) {
            auto line = std::find(seen.begin(), seen.end(), father);
            int known =
                line == seen.end() ? 0 : sexes[static_cast<std::size_t>(line - seen.begin())];
            bool female = known == 'F' || known == 'f';
            if (known != 'M' && known != 'm' && !female) {
                bool isFather = first([&](auto& f) { return f.father == father; }) != nullptr;
                bool isMother = first([&](auto& f) { return f.mother == father; }) != nullptr;
                female = isMother && !isFather;
            }
            (female ? father : mother) = 0;
        }
        ModelFamily* family = nullptr;
        if (father == 0 && mother == 0) {
            if (sex == 0) {
                families.push_back({0, 0, {child}});
            } else {
                bool male = sex == 'M' || sex == 'm';
                if (!first([&](auto& f) { return (male ? f.father : f.mother) == child; })) {
                    families.push_back(male ? ModelFamily{0, child, {}}
                                            : ModelFamily{child, 0, {}});
                }
            }
            continue;
        }
        if (father != 0 && mother != 0) {
            family = first([&](auto& f) { return f.mother == mother && f.father == father; });
            if (family == nullptr) {
                family = first([&](auto& f) {
                    return f.children.empty() && ((f.father == father && f.mother == 0) ||
                                                  (f.mother == mother && f.father == 0));
                });
                if (family != nullptr) {
                    (family->mother == 0 ? family->mother : family->father) =
                        family->mother == 0 ? mother : father;
                }
            }
        } else if (father != 0) {
            family = first([&](auto& f) { return f.father == father && f.mother == 0; });
        } else {
            family = first([&](auto& f) { return f.mother == mother && f.father == 0; });
        }
        if (family == nullptr) {
            families.push_back({mother, father, {}});
            family = &families.back();
        }
        family->children.push_back(child);
    }
    // Families with no parent, or with one parent and no child, are not written.
    std::vector<std::string> summary;
    for (const ModelFamily& f : families) {
        bool lone = f.children.empty() && (f.father == 0) != (f.mother == 0);
        if ((f.father == 0 && f.mother == 0) || lone) continue;
        std::string s = std::to_string(summary.size() + 1) + ":";
        if (f.father != 0) s += " H" + std::to_string(f.father);
        if (f.mother != 0) s += " W" + std::to_string(f.mother);
        for (int c : f.children) s += " C" + std::to_string(c);
        summary.push_back(s);
    }
    return summary;
}

}  // namespace

TEST(Linkage, SameFamiliesAsAListWalk) {
    std::mt19937 random(20030305);
    const char sexes[] = {0, 'M', 'F', 'U', 'm', 'f'};
    for (int round = 0; round < 150; ++round) {
        int people = 2 + static_cast<int>(random() % 20);
        int count = 1 + static_cast<int>(random() % 40);
        auto person = [&] {
            return static_cast<int>(random() % static_cast<unsigned>(people + 1));
        };
        std::vector<std::array<int, 4>> lines;
        std::string input;
        for (int i = 0; i < count; ++i) {
            int child = person();
            int sex = sexes[random() % 6];
            int father = random() % 3 == 0 ? 0 : person();
            int mother = random() % 3 == 0 ? 0 : person();
            lines.push_back({child, sex, father, mother});
            input += std::to_string(child) + "," +
                     (sex != 0 ? std::string(1, static_cast<char>(sex)) : "") + "," +
                     (father != 0 ? std::to_string(father) : "") + "," +
                     (mother != 0 ? std::to_string(mother) : "") + "\n";
        }
        SCOPED_TRACE(input);
        TempDir dir;
        RunResult r = Convert(dir, input, kLayout);
        ASSERT_EQ(FamilySummary(r.ged), ListWalk(lines));
        ASSERT_EQ(LinkProblems(r.ged), std::vector<std::string>{});
        if (r.ged.empty()) continue;  // no line gave a person: no file
        GedcomCheck check = CheckGedcomInvariants(r.ged);
        ASSERT_TRUE(check.ok()) << check.Violations.front();
    }
}
