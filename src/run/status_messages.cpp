/*
 * Finds a status in one constant table by linear search and fills the placeholders of its text in
 * a single pass from left to right. Text put in is not scanned again, so braces in a file's name
 * are never taken for a placeholder.
 */
#include "run/status_messages.h"

#include "console/visible_text.h"

#include <string_view>

#include "common/mystddef.h"

namespace {

struct StatusText {
    int Status;
    const char* Text;  // {record} and {input} stand for the record number and the input's name
};

const StatusText kMessages[] = {
    {ERROR_EOL, "*** Unexpected End of Line encountered on record {record}"},
    {ERROR_NO_FIELDS,
     "*** ERROR: No Fields found on record {record} of {input} (possible wrong delimeter "
     "specified)"},
    {ERROR_LINE_TOO_LONG, "*** Record {record} is longer than 1 MiB and is skipped"},
    {ERROR_INPUT_CHANGED, "*** The input file {input} changed during the conversion"},
    {ERROR_FILE_READ, "*** Error reading ASCII Input file {input}"},
    {ERROR_MEMORY_ALLOCATION, "*** ERROR: Memory Allocation Failure"},
    {ERROR_USER_ABORT, "*** USER ABORT REQUESTED"},
};

}  // namespace

std::string StatusMessage(int status, int record, const std::string& inputName) {
    for (const StatusText& entry : kMessages) {
        if (entry.Status != status) continue;
        std::string text;
        for (std::string_view rest = entry.Text; !rest.empty();) {
            std::size_t open = rest.find('{');
            text.append(rest.substr(0, open));
            if (open == std::string_view::npos) break;
            // The table must close each '{': without a '}', close + 1 wraps round to 0, nothing is
            // removed from `rest` and the loop never ends.
            std::size_t close = rest.find('}', open);
            std::string_view name = rest.substr(open + 1, close - open - 1);
            // Any name but "record" yields the input's name, so a new placeholder needs its own
            // case here.
            text.append(name == "record" ? std::to_string(record) : VisibleText(inputName));
            rest.remove_prefix(close + 1);
        }
        return text;
    }
    return std::string();
}
