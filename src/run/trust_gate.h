// The judgement of the layout after pass one: whether what the mapped fields held is what the
// descriptor says they hold. A layout made for another file (or counted wrong) converts
// without an error and gives a tree that is plainly not the one meant; each sign of that is a
// warning, which fails the run under --strict and a check.
#pragma once

#include <string>
#include <vector>

#include "gedcom/findings.h"

class ASCII_FILE;
class FamilyGraph;

// The warnings on the layout of `ascii` from its first records (at most kLinesLooked) and the
// links that pass one made (`graph`, finished, and the `findings` of pass one with the `texts`
// they index), each a whole "***
// Warning" block ending in
// '\n': no name part mapped; a FATHER, MOTHER or SPOUSE field that gave links for almost no
// line that holds text there; a date field whose values are mostly no date; a place field
// whose values are mostly dates; parent fields with text and no family at all; sex texts
// mostly unread. None for a layout that fits.
std::vector<std::string> JudgeLayout(const ASCII_FILE& ascii, const FamilyGraph& graph,
                                     const std::vector<Finding>& findings,
                                     const std::vector<std::string>& texts);
