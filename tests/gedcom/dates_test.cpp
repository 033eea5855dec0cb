#include "gedcom/dates.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

TEST(DateConversion, NumericDatesInEachOrder) {
    struct Case {
        DateOrder order;
        const char* text;
        DateForm form;
        const char* gedcom;  // for CONVERTED
    };
    const Case cases[] = {
        {DateOrder::DMY, "12/03/1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12.03.1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12-03-1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "1/3/1850", DateForm::CONVERTED, "1 MAR 1850"},
        {DateOrder::DMY, "01/03/1850", DateForm::CONVERTED, "1 MAR 1850"},
        {DateOrder::DMY, "31/12/1899", DateForm::CONVERTED, "31 DEC 1899"},
        {DateOrder::MDY, "03/12/1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::MDY, "3.1.1850", DateForm::CONVERTED, "1 MAR 1850"},
        {DateOrder::YMD, "1850-03-12", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::YMD, "1850/3/1", DateForm::CONVERTED, "1 MAR 1850"},
        // 29 February of every fourth year: old registers keep the Julian calendar.
        {DateOrder::DMY, "29/02/1852", DateForm::CONVERTED, "29 FEB 1852"},
        {DateOrder::DMY, "29/02/1700", DateForm::CONVERTED, "29 FEB 1700"},
        {DateOrder::DMY, "29/02/1851", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "30/02/1852", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "31/04/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "32/01/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "12/13/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "00/01/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "12/00/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "01/01/0000", DateForm::IMPOSSIBLE, ""},
        {DateOrder::MDY, "13/12/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::YMD, "1850-02-30", DateForm::IMPOSSIBLE, ""},
        // Anything that is not three numbers in the order's shape stays as written.
        {DateOrder::DMY, "12 MAR 1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "ABT 12/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, " 12/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "12/03/50", DateForm::KEPT, ""},
        {DateOrder::DMY, "12/03-1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "123/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "12//1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "12/03/1850/1", DateForm::KEPT, ""},
        {DateOrder::DMY, "1850-03-12", DateForm::KEPT, ""},
        {DateOrder::YMD, "12/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "", DateForm::KEPT, ""},
        {DateOrder::AS_WRITTEN, "12/03/1850", DateForm::KEPT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " order " + std::to_string(static_cast<int>(c.order)));
        std::string out = "untouched";
        EXPECT_EQ(ConvertDate(c.text, c.order, &out), c.form);
        EXPECT_EQ(out, c.form == DateForm::CONVERTED ? std::string(c.gedcom) : "untouched");
    }
}

const char kDescriptor[] =
    "DEL=,\nREFN=1\nNAME=2\nSEX=3\nMOTHER=4\nEVENT=BIRT,5\nEVENT=DEAT,6\n"
    "END\n";
const char kInput[] = "1,Ann,F,,12/03/1850,31/02/1900\n2,Bo,M,1,ABT 1875,\n";

TEST(DateConversion, ConvertedDatesInTheFileAndImpossibleOnesReported) {
    TempDir dir;
    RunResult r = Convert(dir, kInput, kDescriptor, {"--dates=dmy"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Body(r.ged),
              "0 @I001@ INDI\r\n1 NAME Ann//\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 12 MAR 1850\r\n"
              "1 DEAT\r\n2 DATE 31/02/1900\r\n1 FAMS @F001@\r\n"
              "0 @I002@ INDI\r\n1 NAME Bo//\r\n1 SEX M\r\n1 BIRT\r\n2 DATE ABT 1875\r\n"
              "1 FAMC @F001@\r\n"
              "0 @F001@ FAM\r\n1 WIFE @I001@\r\n1 CHIL @I002@\r\n");
    EXPECT_NE(r.transcript.find("\n.... Not a real date, kept as written: 1 (record 1)\n"),
              std::string::npos)
        << r.transcript;
}

TEST(DateConversion, WithoutTheOptionDatesAreWrittenAsTheyCome) {
    TempDir dir;
    RunResult r = Convert(dir, kInput, kDescriptor);
    EXPECT_NE(r.ged.find("1 BIRT\r\n2 DATE 12/03/1850\r\n1 DEAT\r\n2 DATE 31/02/1900\r\n"),
              std::string::npos);
    EXPECT_EQ(r.transcript.find("Not a real date"), std::string::npos);
}

}  // namespace
