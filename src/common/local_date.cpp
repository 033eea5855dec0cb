/*
 * Reads the clock and shifts the tm fields to calendar numbers: tm_mon 0 becomes 1, tm_year 100
 * becomes 2000.
 */
#include "common/local_date.h"

#include <ctime>

LocalDate TodayLocal() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return LocalDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}
