// The date of the day, for the GEDCOM header.
#pragma once

struct LocalDate {
    int Day;    // 1 to 31
    int Month;  // 1 to 12
    int Year;
};

// Today in the local time zone.
LocalDate TodayLocal();
