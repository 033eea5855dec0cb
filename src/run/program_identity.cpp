/*
 * Defines the version text once and reuses it in the program's details.
 */
#include "run/program_identity.h"

const char* const Version = "V1.00 (22-Dec-2026)";

const ProgramInfo kProgramInfo = {
    "ROWKIN",          "Kinloom",           Version,
    "Kinloom Project", "no street address", "no town, postal code or country",
    "+1 555 0100",
};
