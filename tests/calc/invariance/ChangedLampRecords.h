#pragma once

// The makers' lamp records of a test's own data folder changed as a user's
// catalogue changes under an open project.

#include "platform/CData.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace kzev::test {

/** Multiplies the flux of every lamp of every maker's workbook in the folder, in place. */
inline void scaleLampFluxes(const std::filesystem::path& folder, double factor)
{
    const std::regex makerWorkbook("ZEV-[0-9]+\\.xls");
    const std::string sheet = loadString(61661);
    const std::string flux = loadString(61695);
    int scaled = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!std::regex_match(entry.path().filename().string(), makerWorkbook))
            continue;
        CData workbook;
        ASSERT_TRUE(workbook.Open(entry.path().string(), "Excel 8.0", kOpenToWrite)) << workbook.lastError();
        ASSERT_TRUE(workbook.OpenTable(sheet)) << workbook.lastError();
        for (long row = 0; row < workbook.rowCount(); ++row) {
            std::string value;
            ASSERT_TRUE(workbook.GetStringValue(flux, value, row)) << entry.path() << " row " << row;
            ASSERT_TRUE(workbook.SetValue(flux, DataValue(std::stod(value) * factor), row)) << workbook.lastError();
            ++scaled;
        }
        ASSERT_TRUE(workbook.Close()) << workbook.lastError();
    }
    ASSERT_GT(scaled, 0) << "no lamp record in " << folder;
}

} // namespace kzev::test
