/*
 * Test helpers that build small maker workbooks and read or change their cells through CData.
 * makerWorkbook writes a "Luminaires$" catalogue sheet and a "Lamps$" sheet with writeWorkbook.
 * setLastRowCell edits a cell of a sheet's last row, and lastRow reads that row back as name/value
 * pairs that cell looks up. writeFile puts raw text into the test folder.
 */
#pragma once

#include "platform/CData.h"
#include "support/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kzev::test {

/**
 * A maker's workbook ZEV-0015.xls in the folder, holding one catalogue row
 * numbered 7 and one lamp (record 3: "T5 28W/840", 28 W, 2600 lm, 20000 h); its
 * catalogue has the column that marks absolute photometry unless told otherwise.
 */
inline std::string makerWorkbook(const TempFolder& folder, bool withCatalogue = true, bool absoluteColumn = true)
{
    const std::string file = folder.file("ZEV-0015.xls");
    SheetFixture luminaires;
    luminaires.name = "Luminaires$";
    for (const char* text : {"Typ", "Název", "Datum", "RozmCelkové", "RozmSvítící", "Table", "ImportLamp", "ImportFile",
             "Zdroj"})
        luminaires.columns.push_back({text, kDataTypeText});
    for (const char* number : {"Věta", "Skupina", "Podskupina", "Výkon", "Zdrojů", "Symetrie", "Účinnost", "KatÚdržby"})
        luminaires.columns.push_back({number, kDataTypeLong});
    if (absoluteColumn)
        luminaires.columns.push_back({"Absolutní", kDataTypeLong});
    // Sized after the optional "Absolutní" column is added, so the row has exactly one cell per
    // column whether or not that column exists.
    std::vector<DataValue> row(luminaires.columns.size());
    row[0] = std::string("OLD");
    // Index 9 is "Věta", the first numeric column after the nine text ones; every other cell keeps
    // its default value.
    row[9] = std::int64_t {7};
    luminaires.rows.push_back(row);
    SheetFixture lamps { "Lamps$",
        { { "Věta", kDataTypeLong }, { "Název", kDataTypeText }, { "Výkon", kDataTypeLong }, { "SvTok", kDataTypeText },
            { "Život", kDataTypeLong }, { "Gama", kDataTypeDouble }, { "Tau", kDataTypeDouble }, { "Typ", kDataTypeText } },
        { { std::int64_t {3}, std::string("T5 28W/840"), std::int64_t {28}, std::string("2600"), std::int64_t {20000},
            0.8, 15000.0, std::string("T5") } } };
    std::string failure;
    // Without the catalogue only "Lamps$" is written; a write failure only records a non-fatal
    // failure, so the path is returned either way.
    EXPECT_TRUE(writeWorkbook(file, withCatalogue ? std::vector { luminaires, lamps } : std::vector { lamps }, &failure))
        << failure;
    return file;
}

/** Sets a cell of the last row of a sheet. */
inline void setLastRowCell(const std::string& file, const std::string& sheet, const std::string& column,
    const std::string& text)
{
    CData data;
    // ASSERT_TRUE works here because the function returns void; the first failing step returns at
    // once.
    ASSERT_TRUE(data.Open(file, "Excel 8.0", kOpenToWrite, 0));
    ASSERT_TRUE(data.OpenTable(sheet, "", 0));
    ASSERT_TRUE(data.SetStringValue(column, text, data.rowCount() - 1, 0));
    data.Close();
}

inline std::string writeFile(const TempFolder& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.file(name);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

/** The cells of the last row of a sheet, by column name, in column order. */
inline std::vector<std::pair<std::string, std::string>> lastRow(const std::string& file, const std::string& sheet)
{
    CData data;
    std::vector<std::pair<std::string, std::string>> cells;
    // Opened without kOpenToWrite, only to read; on failure an empty row is returned after a
    // non-fatal failure is recorded.
    if (!data.Open(file, "Excel 8.0", 0, 0) || !data.OpenTable(sheet, "", 0)) {
        ADD_FAILURE() << "cannot open " << sheet;
        return cells;
    }
    for (const auto& column : data.columnNames()) {
        std::string value;
        data.GetStringValue(column, value, data.rowCount() - 1, -1, 0);
        cells.emplace_back(column, value);
    }
    data.Close();
    return cells;
}

inline std::string cell(const std::vector<std::pair<std::string, std::string>>& row, const std::string& column)
{
    for (const auto& c : row)
        if (c.first == column)
            return c.second;
    // Distinguishes a column that is absent from a cell that is present but empty.
    return "<none>";
}

} // namespace kzev::test
