// SPDX-License-Identifier: MIT
// What each fuzz target checks on one input. The fuzzers call these, and the test suite replays
// the kept corpus through them; a broken property aborts.
#pragma once

#include <cstddef>
#include <cstdint>

void checkTextSpans(const std::uint8_t *data, std::size_t size);
void checkCipherHex(const std::uint8_t *data, std::size_t size);
void checkBackgroundRecord(const std::uint8_t *data, std::size_t size);
void checkNumbers(const std::uint8_t *data, std::size_t size);
void checkWorkbookStrings(const std::uint8_t *data, std::size_t size);
void checkVersionInformation(const std::uint8_t *data, std::size_t size);
void checkFuelLog(const std::uint8_t *data, std::size_t size);
void checkFuelImport(const std::uint8_t *data, std::size_t size);

struct FuzzCheck {
    const char *name;
    void (*check)(const std::uint8_t *, std::size_t);
};
inline constexpr FuzzCheck fuzzChecks[] = {
    {"textspans", checkTextSpans}, {"cipherhex", checkCipherHex},      {"backgroundrecord", checkBackgroundRecord},
    {"numbers", checkNumbers},     {"workbook", checkWorkbookStrings}, {"versioninfo", checkVersionInformation},
    {"fuellog", checkFuelLog},     {"fuelimport", checkFuelImport}};
