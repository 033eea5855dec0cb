// The DEL value: what it stands for, and the lines it splits.
#include "input/delimiter.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

TEST(Delimiter, Values) {
    struct Case {
        const char* value;
        const char* text;
        DelimiterValue::Problem trouble;
    } cases[] = {
        {",", ",", DelimiterValue::NONE},
        {" ", " ", DelimiterValue::NONE},
        {"\t", "\t", DelimiterValue::NONE},
        {"\\t", "\t", DelimiterValue::NONE},
        {"TAB", "\t", DelimiterValue::NONE},
        {"tab", "\t", DelimiterValue::NONE},
        {"\xC2\xA7", "\xC2\xA7", DelimiterValue::NONE},          // one UTF-8 character
        {"\xE2\x80\xA0", "\xE2\x80\xA0", DelimiterValue::NONE},  // a three-byte one
        {"\xA7", "\xA7", DelimiterValue::NONE},                  // a Latin-1 byte
        {"", "", DelimiterValue::EMPTY},
        {";;", ";", DelimiterValue::TOO_LONG},
        {", ", ",", DelimiterValue::TOO_LONG},
        {"\\", "\\", DelimiterValue::NONE},
        {"\xC2\xA7\xC2\xA7", "\xC2", DelimiterValue::TOO_LONG},  // two characters
        {"\xC2\x41", "\xC2", DelimiterValue::TOO_LONG},          // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DelimiterValue del = ReadDelimiter(c.value);
        EXPECT_EQ(del.Text, c.text);
        EXPECT_EQ(del.Trouble, c.trouble);
    }
}

// A multi-byte delimiter splits only where all its bytes stand; its first byte alone is text.
TEST(Delimiter, MultiByteSplitsWhole) {
    TempDir dir;
    // "§" is C2 A7; "\xC2\xA0" (a no-break space) shares its first byte.
    auto in = LoadInput(dir, "DEL=\xC2\xA7\n" + std::string(kFourFields),
                        "1\xC2\xA7M\xC2\xA0x\xC2\xA7\xC2\xA7"
                        "7\n2\xC2\n" +
                            std::string(70, 'a') + "\xC2\xA7" + "F\n");
    ASSERT_EQ(in->error, SUCCESS);
    ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
    using F = std::vector<std::optional<std::string>>;
    EXPECT_EQ(FourFields(*in->file), (F{"1", "M\xC2\xA0x", std::nullopt, "7"}));
    // A line that ends in the first byte holds no delimiter.
    EXPECT_EQ(in->file->ReadAndParseRecord(), ERROR_NO_FIELDS);
    // Past the first block of 64 bytes.
    ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
    EXPECT_EQ(FourFields(*in->file), (F{std::string(70, 'a'), "F", std::nullopt, std::nullopt}));
}

// A delimiter that cannot be used fails the descriptor, naming its line, unless one field is
// all the layout maps.
TEST(Delimiter, UnusableValuesFailTheDescriptor) {
    struct Case {
        const char* descriptor;
        int error;
        const char* message;
    } cases[] = {
        {"REFN=1\nDEL=\nNAME=2\nEND\n", ERROR_DESCRIPTOR,
         "line 2: DEL has no delimiter after \"=\"; DEL takes one character (DEL=, DEL=; or "
         "DEL=\\t for a tab)\n"},
        {"DEL=;;\nREFN=1\nNAME=2\nEND\n", ERROR_DESCRIPTOR,
         "line 1: the delimiter \";;\" is more than one character; DEL takes one character "
         "(DEL=, DEL=; or DEL=\\t for a tab)\n"},
        {"DEL=\nREFN=1\nEND\n", SUCCESS, nullptr},
        {"DEL=;;\nREFN=1\nEND\n", SUCCESS, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        TempDir dir;
        auto in = LoadInput(dir, c.descriptor, "1;x\n");
        EXPECT_EQ(in->error, c.error);
        const std::string& text = in->console.Transcript();
        if (c.message == nullptr) {
            EXPECT_EQ(text.find("***"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find("\n*** ASCII Record Descriptor file " + in->descriptorPath + " " +
                                c.message),
                      std::string::npos)
                << text;
        }
    }
}
