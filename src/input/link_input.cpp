#include "input/link_input.h"

#include "common/reference_text.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line) {
    LinkInput in;
    ReferenceText own = ReadReferenceText(line.FieldAt(layout.getRefnInx()));
    in.RefN = own.Number;
    if (in.RefN == 0) return in;
    if (own.How == ReferenceText::WITH_TEXT) in.Odd |= kOddOwn;
    in.Sex = ReadSex(line.Text(layout.getSexInx()), layout.getSexMapping());
    ReferenceText mother = ReadReferenceText(line.FieldAt(layout.getMotherInx()));
    ReferenceText father = ReadReferenceText(line.FieldAt(layout.getFatherInx()));
    in.Mother = mother.Number;
    in.Father = father.Number;
    auto odd = [](const ReferenceText& r) {
        return r.How == ReferenceText::WITH_TEXT || r.How == ReferenceText::NOT_NUMBER;
    };
    if (odd(father)) in.Odd |= kOddFather;
    if (odd(mother)) in.Odd |= kOddMother;
    return in;
}
