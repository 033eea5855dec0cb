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

}  // namespace
