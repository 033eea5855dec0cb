#include "input/link_input.h"

#include "common/utility.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line) {
    LinkInput in;
    in.RefN = ReadReferenceNumber(line.FieldAt(layout.getRefnInx()));
    if (in.RefN == 0) return in;
    in.Sex = ReadSex(line.Text(layout.getSexInx()), layout.getSexMapping());
    in.Mother = ReadReferenceNumber(line.FieldAt(layout.getMotherInx()));
    in.Father = ReadReferenceNumber(line.FieldAt(layout.getFatherInx()));
    return in;
}
