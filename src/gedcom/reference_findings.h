// The report's findings about the reference texts of a line: a number read from a longer text,
// a parent's text that is no usable number.
#pragma once

#include "gedcom/findings.h"
#include "input/link_input.h"

class LineFields;
class RecordLayout;

// Adds one finding to `log` for each text that `in.Odd` marks (ReadLinkInput read `in` from
// `line`), for record `record`.
void NoteReferenceTexts(const RecordLayout& layout, const LineFields& line, const LinkInput& in,
                        int record, FindingLog* log);
