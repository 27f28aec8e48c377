/*
 * Runs one fuzz input through the photometric import and checks each stage, reporting any broken
 * expectation through fail. A PhotometryError from prepareFile is an accepted refusal that ends
 * the run quietly. Otherwise the prepared rows are written into a fresh copy of a template
 * workbook, and the last row of the intensity sheet is read back cell by cell. When the resulting
 * luminaire loads, its intensities are sampled, it is exported to EULUMDAT and read back, its
 * texts are compared, and the field widths of the exported lines are checked.
 */
#include "fuzz/PhotometryRoundTrip.h"

#include "catalogue/EulumdatReader.h"
#include "catalogue/EulumdatWriter.h"
#include "catalogue/PhotometryError.h"
#include "catalogue/PhotometryFileText.h"
#include "fuzz/FuzzSupport.h"
#include "model/CLuminaire.h"
#include "platform/CData.h"
#include "platform/DataLocation.h"
#include "platform/FileIo.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace kzev::fuzz {

namespace {

// The same number names the workbook and loads the luminaire, so both refer to the same file.
constexpr long kDatabase = 15;

/** A maker's workbook with its catalogue and lamp sheets and one luminaire row, made once and copied before each run. */
const std::filesystem::path& workbookTemplate()
{
    // The static lambda builds the template once per process; each run then copies it, so nothing
    // written by earlier runs remains.
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = scratchFolder() / "maker-template.xls";
        CData data;
        if (!data.Create(file.string()))
            fail("cannot create the maker's workbook: " + data.lastError());
        for (const char* text :
            { "Typ", "Název", "Datum", "RozmCelkové", "RozmSvítící", "Table", "ImportLamp", "ImportFile", "Zdroj" })
            data.AddColBeforeCreateTable(text, kDataTypeText, 255);
        for (const char* number :
            { "Věta", "Skupina", "Podskupina", "Výkon", "Zdrojů", "Symetrie", "Účinnost", "KatÚdržby", "Absolutní" })
            data.AddColBeforeCreateTable(number, kDataTypeLong, 0);
        if (!data.CreateTable("Luminaires$"))
            fail("cannot create the catalogue sheet: " + data.lastError());
        // The catalogue sheet starts with one row, so an import adds to a sheet that already holds
        // a record.
        data.AddRow();
        data.SetValue("Typ", DataValue { std::string("OLD") });
        data.SetValue("Věta", DataValue { std::int64_t { 7 } });
        data.CloseTable();
        // Columns are declared before each CreateTable, so the lamp sheet's columns can follow
        // only once the catalogue sheet is closed.
        data.AddColBeforeCreateTable("Věta", kDataTypeLong, 0);
        data.AddColBeforeCreateTable("Název", kDataTypeText, 255);
        data.AddColBeforeCreateTable("Výkon", kDataTypeLong, 0);
        data.AddColBeforeCreateTable("SvTok", kDataTypeText, 255);
        data.AddColBeforeCreateTable("Život", kDataTypeLong, 0);
        data.AddColBeforeCreateTable("Gama", kDataTypeDouble, 0);
        data.AddColBeforeCreateTable("Tau", kDataTypeDouble, 0);
        data.AddColBeforeCreateTable("Typ", kDataTypeText, 255);
        if (!data.CreateTable("Lamps$"))
            fail("cannot create the lamp sheet: " + data.lastError());
        data.CloseTable();
        data.Close();
        return file;
    }();
    return path;
}

} // namespace

void checkPhotometryImport(PhotometryImporter::Format format, std::string_view fileName, const std::uint8_t* data,
    std::size_t size)
{
    useScratchAsDataFolder();
    const auto path = writeInput(fileName, data, size);
    PhotometryImporter::Prepared rows;
    try {
        // Only a PhotometryError counts as a refusal; any other exception leaves the function.
        rows = PhotometryImporter::prepareFile(format, path);
    } catch (const PhotometryError&) {
        return;
    }
    if (rows.columns.empty())
        fail("an imported photometric file gives no intensity column");

    const std::string workbook = makerWorkbookPath(kDatabase);
    copyFile(workbookTemplate(), workbook);
    CData writer;
    long record = 0;
    try {
        // The record number returned is the one LoadFromDataFile loads below.
        record = PhotometryImporter::write(writer, workbook, rows);
    } catch (const PhotometryError& error) {
        fail(std::string("a prepared photometric file cannot be written into a workbook: ") + error.what());
    }

    CData reader;
    if (!reader.Open(workbook, dataLocation().driver, 0, 0) || !reader.OpenTable(rows.sheet + "$", "", 0))
        fail("the intensity sheet written cannot be read");
    // The intensity row is taken as the sheet's last row.
    const long row = reader.rowCount() - 1;
    for (const auto& [column, cell] : rows.columns) {
        std::string value;
        if (!reader.GetStringValue(column, value, row, -1, 0) || value != cell)
            fail("an intensity column reads back otherwise than it was written: " + column);
    }
    reader.Close();

    CLuminaire luminaire;
    // Only a result of 1 counts as loaded; any other result skips the luminaire checks.
    if (luminaire.LoadFromDataFile(kDatabase, record, 0) == 1) {
        // Samples 16 pairs of C plane and gamma angle, including 359.9 just below a full turn.
        for (double c : { 0.0, 45.5, 180.0, 359.9 })
            for (double gamma : { 0.0, 60.0, 90.0, 180.0 })
                if (!std::isfinite(luminaire.GetIntensity(c, gamma)))
                    fail("a luminaire written from a photometric file has an intensity that is no number");
        // Its export is a EULUMDAT file that reads back with its texts, each as far as its field holds it,
        // whatever letters they have.
        const auto exported = scratchFolder() / "exported.ldt";
        try {
            const EulumdatExport texts = EulumdatWriter::exportOf(luminaire, "Maker");
            const std::vector<CutText> cuts = EulumdatWriter::write(exported, texts);
            const PhotometricData back = EulumdatReader::read(exported);
            // When the writer reports a field as cut, the expected text is what it actually wrote;
            // otherwise it is the whole text. Both are compared without surrounding blanks.
            const auto written = [&cuts](const char* field, const std::string& whole) {
                const auto cut = std::ranges::find(cuts, std::string(field), &CutText::field);
                return trimmedBlanks(cut == cuts.end() ? whole : cut->written);
            };
            if (back.luminaireName != written("název svítidla", texts.luminaireName)
                || back.luminaireNumber != written("číslo svítidla", texts.luminaireNumber)
                || back.lampType != written("typ zdrojů", texts.lampFound ? texts.lampName : std::string()))
                fail("an imported luminaire's export reads back with other texts");
        } catch (const PhotometryError& error) {
            fail(std::string("an imported luminaire's export cannot be read back: ") + error.what());
        }
        // Its texts keep within the format's fields, in characters: maker, luminaire name and number, file name,
        // lamp type.
        std::istringstream lines(photometryTextUtf8(readWholeText(exported)));
        std::string line;
        for (std::size_t index = 0; std::getline(lines, line); ++index) {
            // Drops the carriage return of a CRLF line end so it is not counted as a character.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Index 10 (the 11th line) allows 8 characters, index 27 allows 40, and indexes 0 to 9
            // allow 78; every other line is unlimited.
            const std::size_t width = index == 10 ? 8 : index == 27 ? 40 : index <= 9 ? 78 : std::string::npos;
            const auto characters = static_cast<std::size_t>(
                std::ranges::count_if(line, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
            if (characters > width)
                fail("an exported text exceeds its field on line " + std::to_string(index + 1));
        }
    }
}

} // namespace kzev::fuzz
