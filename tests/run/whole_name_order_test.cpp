// The descriptor maker tells how a column of whole names stands from its values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/descriptor_maker.h"

namespace {

TEST(WholeNameOrder, ToldFromTheValues) {
    struct Case {
        std::vector<std::string> values;
        const char* line;  // the NAME line of the descriptor
    } cases[] = {
        {{"Miller, John", "Miller, Mary", "Smith, Anna", "Berg, Per"}, "NAME=2,SURNAME-COMMA\n"},
        {{"John Miller", "Mary Miller", "Anna Miller", "Per Berg", "Eva Berg"},
         "NAME=2,GIVEN-FIRST\n"},
        {{"Kovács János", "Kovács Mária", "Kovács Péter", "Nagy Anna", "Nagy Béla"},
         "NAME=2,SURNAME-FIRST\n"},
        // Nothing shared: as today, the whole name without a surname marked.
        {{"John Miller", "Mary Smith", "Anna Berg"}, "NAME=2\n"},
    };
    for (const Case& c : cases) {
        SniffedInput in;
        in.Delimiter = ",";
        SniffedColumn number;
        number.Header = "id";
        number.Role = ColumnRole::REFN;
        SniffedColumn name;
        name.Header = "name";
        name.Role = ColumnRole::FULL_NAME;
        name.Values = c.values;
        for (std::size_t k = 0; k < c.values.size(); ++k) {
            number.Values.push_back(std::to_string(k + 1));
        }
        in.Columns = {number, name};
        std::string descriptor = DescriptorFor(in, "people.csv");
        EXPECT_NE(descriptor.find(c.line), std::string::npos) << c.values[0] << "\n" << descriptor;
    }
}

// A header that states the order of the name's parts tells it where the values do not (a
// Russian surname differs between husband and wife); a comma in the values still says where
// the surname ends.
TEST(WholeNameOrder, ToldByTheHeader) {
    const std::vector<std::string> kRussian = {"Попов Дмитрий Григорьевич", "Иванова Елена",
                                               "Волков Василий Петрович"};
    const std::vector<std::string> kPlain = {"Carl Lind", "Eva Berg", "Ann Holm"};
    struct Case {
        const char* header;
        std::vector<std::string> values;
        const char* line;
    } cases[] = {
        {"ФИО", kRussian, "NAME=2,SURNAME-FIRST\n"},
        {"Фамилия, имя, отчество", kRussian, "NAME=2,SURNAME-FIRST\n"},
        {"Nachname, Vorname", kPlain, "NAME=2,SURNAME-FIRST\n"},
        {"Surname, Given names", kPlain, "NAME=2,SURNAME-FIRST\n"},
        {"Apellidos y nombre", kPlain, "NAME=2,SURNAME-FIRST\n"},
        {"Cognome e nome", kPlain, "NAME=2,SURNAME-FIRST\n"},
        {"Nom et prénom", kPlain, "NAME=2,SURNAME-FIRST\n"},
        {"Vorname Nachname", kPlain, "NAME=2,GIVEN-FIRST\n"},
        {"Imię i nazwisko", kPlain, "NAME=2,GIVEN-FIRST\n"},
        {"Nachname, Vorname", {"Lind, Carl", "Berg, Eva", "Holm, Ann"}, "NAME=2,SURNAME-COMMA\n"},
        // A header that states no order leaves it to the values.
        {"Name", kPlain, "NAME=2\n"},
        {"Полное имя", kRussian, "NAME=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        SniffedInput in;
        in.Delimiter = ";";
        SniffedColumn number;
        number.Header = "Nr";
        number.Role = ColumnRole::REFN;
        SniffedColumn name;
        name.Header = c.header;
        name.Role = RoleOfHeader(c.header);
        name.Values = c.values;
        for (std::size_t k = 0; k < c.values.size(); ++k)
            number.Values.push_back(std::to_string(k + 1));
        in.Columns = {number, name};
        std::string descriptor = DescriptorFor(in, "people.csv");
        EXPECT_NE(descriptor.find(std::string("\n") + c.line), std::string::npos) << descriptor;
    }
}

}  // namespace
