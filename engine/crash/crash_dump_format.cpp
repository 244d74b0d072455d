/*
 * Turns a local time into the dump's file name and writes the report's opening lines, using
 * integer arithmetic and the caller's buffer only. The seconds are split into whole days and a
 * second of the day, and the days then become a calendar date.
 */
#include "engine/crash/crash_dump_format.h"

namespace {

struct TCivilDate {
    int64_t Year;
    int Month;  // 1-12
    int Day;    // 1-31
};

// Days since 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's civil_from_days).
TCivilDate CivilFromDays(int64_t days)
{
    // Moves day 0 to 1 March of year 0, so a leap day is the last day of its shifted year. Day 0
    // of 1970 becomes 719468: era 4, year 369 of the era, day 306 of that year, shifted month 10,
    // which is 1 January.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close the shifted year, so they belong to the next calendar year: 369 +
    // 1600 + 1 = 1970.
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int64_t FloorDiv(int64_t value, int64_t divisor)
{
    // Rounds down where plain division rounds towards zero; the divisor must be positive. One
    // second before the epoch, -1 / 86400, gives day -1, which leaves second 86399, or 23:59:59.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

constexpr const char* MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void AppendDumpFileName(TSafeText& out, int64_t localSeconds)
{
    const int64_t days = FloorDiv(localSeconds, 86400);
    const int64_t secondOfDay = localSeconds - days * 86400;
    const TCivilDate date = CivilFromDays(days);
    out.AppendDecimal(static_cast<uint64_t>(date.Day), 2).Append(MONTHS[date.Month - 1]);
    // A negative year would become a huge number in the unsigned cast, so it is written as 0.
    out.AppendDecimal(static_cast<uint64_t>(date.Year < 0 ? 0 : date.Year), 4).Append('_');
    out.AppendDecimal(static_cast<uint64_t>(secondOfDay / 3600), 2);
    out.AppendDecimal(static_cast<uint64_t>(secondOfDay / 60 % 60), 2);
    out.AppendDecimal(static_cast<uint64_t>(secondOfDay % 60), 2).Append(".dump");
}

void AppendDumpHeader(TSafeText& out, const char* shownPath, const char* description, uintptr_t address)
{
    out.Append("An internal error occured within this application.\n\nPlease contact the developers to help fix "
               "this problem and include the dump file which was written to: ")
        .Append(shownPath)
        .Append("\n\n");
    out.Append("Exception Type      : ").Append(description).Append('\n');
    // Two hex digits per byte, so 16 digits for a 64-bit address.
    out.Append("Exception Address : 0x").AppendHex(address, 2 * sizeof(uintptr_t)).Append('\n');
    out.Append('\n');
    out.Append("Stack Trace:\n");
}
