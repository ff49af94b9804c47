// What each fuzz target checks on one input. The fuzzers call these, and the test suite replays
// the kept corpus through them; a broken property aborts.
#pragma once

#include <cstddef>
#include <cstdint>

void checkTextRoutines(const std::uint8_t *data, std::size_t size);
void checkDecryStrHex(const std::uint8_t *data, std::size_t size);
void checkBgRecord(const std::uint8_t *data, std::size_t size);
void checkNumbers(const std::uint8_t *data, std::size_t size);
void checkWorkbookStrings(const std::uint8_t *data, std::size_t size);
void checkVersionInformation(const std::uint8_t *data, std::size_t size);
void checkFuelLog(const std::uint8_t *data, std::size_t size);

struct FuzzCheck {
    const char *name;
    void (*check)(const std::uint8_t *, std::size_t);
};
inline constexpr FuzzCheck fuzzChecks[] = {
    {"textroutines", checkTextRoutines}, {"decrystrhex", checkDecryStrHex},
    {"bgrecord", checkBgRecord},         {"numbers", checkNumbers},
    {"workbook", checkWorkbookStrings},  {"versioninfo", checkVersionInformation},
    {"fuellog", checkFuelLog}};
