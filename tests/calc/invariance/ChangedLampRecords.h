#pragma once

// The makers' lamp and luminaire records of a test's own data folder changed
// as a user's catalogue changes under an open project.

#include "platform/CData.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

/**
 * Halves every luminaire's intensities up to 30° from straight down, in every maker's workbook of the folder, but
 * the largest of each plane, in place: the tables change while the luminances they give from 45° on and each
 * luminaire's largest intensity stay what they were.
 */
inline void halveLuminaireIntensities(const std::filesystem::path& folder)
{
    const std::regex makerWorkbook("ZEV-[0-9]+\\.xls");
    int changed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!std::regex_match(entry.path().filename().string(), makerWorkbook))
            continue;
        CData workbook;
        ASSERT_TRUE(workbook.Open(entry.path().string(), "Excel 8.0", kOpenToWrite)) << workbook.lastError();
        ASSERT_TRUE(workbook.OpenTable(loadString(61659))) << workbook.lastError();
        std::set<std::string> tables;
        for (long row = 0; row < workbook.rowCount(); ++row) {
            std::string table;
            if (workbook.GetStringValue(loadString(61693), table, row) && !table.empty())
                tables.insert(table);
        }
        workbook.CloseTable();
        for (const std::string& table : tables) {
            ASSERT_TRUE(workbook.OpenTable(table + "$")) << workbook.lastError();
            const std::vector<std::string> planes = workbook.columnNames();
            for (long row = 0; row < workbook.rowCount(); ++row) {
                // The first column is the record's number.
                for (std::size_t plane = 1; plane < planes.size(); ++plane) {
                    std::string cell;
                    ASSERT_TRUE(workbook.GetStringValue(planes[plane], cell, row)) << table << " row " << row;
                    std::vector<std::string> values;
                    std::istringstream in(cell);
                    for (std::string value; std::getline(in, value, ';');)
                        values.push_back(value);
                    double largest = 0.0;
                    for (const std::string& value : values)
                        largest = value.empty() ? largest : std::max(largest, std::stod(value));
                    // "C90_0_180": the plane's first and last gamma, its values evenly between them.
                    std::string name = planes[plane];
                    std::replace(name.begin(), name.end(), '_', ' ');
                    std::istringstream angles(name);
                    std::string c;
                    double first = 0.0;
                    double last = 0.0;
                    angles >> c >> first >> last;
                    const double step
                        = values.size() > 1 ? (last - first) / static_cast<double>(values.size() - 1) : 0.0;
                    std::string halved;
                    for (std::size_t k = 0; k < values.size(); ++k) {
                        if (k > 0)
                            halved += ';';
                        const double gamma = first + step * static_cast<double>(k);
                        if (values[k].empty() || std::stod(values[k]) == largest || gamma > 30.0) {
                            halved += values[k];
                        } else {
                            std::ostringstream out;
                            out.precision(17);
                            out << std::stod(values[k]) / 2.0;
                            halved += out.str();
                            ++changed;
                        }
                    }
                    ASSERT_TRUE(workbook.SetValue(planes[plane], DataValue(halved), row)) << workbook.lastError();
                }
            }
            workbook.CloseTable();
        }
        ASSERT_TRUE(workbook.Close()) << workbook.lastError();
    }
    ASSERT_GT(changed, 0) << "no luminaire intensity in " << folder;
}

} // namespace kzev::test
