// Rebuilds the databases of the data folder through the program's own data
// library and photometric import:
//   ZEV-1001.xls, ZEV-1002.xls   two sample makers' workbooks (luminaires imported from
//                                public EULUMDAT files, their lamps, sections),
//   ZEV-VYROBCI.xls              the makers' names and their numbers in the predecessor program,
//   ZEV-SKUPINY.xls              the names of the subgroups,
//   ZEV-Odkazy.mdb               which maker holds which groups and sections,
//   ZEV-N12464-1.xls, ZEV-N12464-2.xls   the standard's requirement tables.
//
//   kzev_make_databases [shared folder] [data folder]
// The defaults are the shared folder beside the checkout and data/ of the source tree.

#include "catalogue/EulumdatReader.h"
#include "catalogue/PhotometryImporter.h"
#include "catalogue/SelectionCatalogue.h"
#include "platform/CData.h"
#include "platform/IsolatedRun.h"
#include "platform/TextUtil.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kzev::DataValue;
using kzev::formatC;

namespace {

// Column type codes of the data library used in every createTable call below; kGroup is written
// only once, as the head row of ZEV-SKUPINY.xls.
constexpr int kLong = kzev::kDataTypeLong;
constexpr int kText = kzev::kDataTypeText;
constexpr int kDouble = kzev::kDataTypeDouble;
constexpr std::int64_t kGroup = 20;

// Subgroups of group 20 (the names are in ZEV-SKUPINY.xls).
constexpr std::int64_t kInteriorLuminaires = 1;
// Luminaire subgroups go into a luminaire row's Podskupina; lamp subgroups go into a lamp row's
// Podskupina and into the luminaire's PodskupinaZdroje. writeSubgroupNames names all four under
// kGroup.
constexpr std::int64_t kRoadLuminaires = 2;
constexpr std::int64_t kLedLamps = 11;
constexpr std::int64_t kSodiumLamps = 12;

// Sections of the makers' workbooks (their names are in each sheet "Oddíly$").
constexpr std::int64_t kSectionInterior = 1;
// The number is written by createMakerWorkbook, but the importer receives the section by its name.
// sectionName turns these numbers back into the same strings.
constexpr std::int64_t kSectionOutdoor = 2;
constexpr std::int64_t kSectionLamps = 3;

// Stored in Poznámka of every imported luminaire row and of its lamp row, so the invented Krytí,
// category, Život, Gama and Tau values stay flagged inside the workbook.
const char* const kPlaceholderNote
    = "Krytí, kategorie údržby a údaje zdroje (Život, Gama, Tau) jsou ilustrativní: fotometrický soubor je neuvádí. "
      "Nahraďte je údaji výrobce.";

/** Lamp data that the photometric files do not carry: illustrative, marked as such in the workbook. */
struct LampPlaceholder {
    // Written to the lamp row's Podskupina and to the luminaire row's PodskupinaZdroje.
    std::int64_t subgroup;
    // Goes into the lamp column Život.
    std::int64_t life;   ///< hours
    // Goes into the lamp column Gama.
    double residual;     ///< "Gama": residual flux fraction
    // Goes into the lamp column Tau.
    double timeConstant; ///< "Tau": hours
};

// Two shared placeholders. In the lists below, every interior source takes kLed and the single
// road source takes kSodium.
constexpr LampPlaceholder kLed { kLedLamps, 50000, 0.7, 100000.0 };
constexpr LampPlaceholder kSodium { kSodiumLamps, 16000, 0.5, 30000.0 };

// One photometric file to import. The path is joined to the shared photometry folder. Section and
// maintenance category go to the importer, while subgroup, protection and lamp are patched into
// the rows afterwards.
struct LuminaireSource {
    const char* file; ///< relative to the shared photometry folder
    std::int64_t subgroup;
    std::int64_t section;
    const char* protection;
    std::int64_t maintenanceCategory;
    LampPlaceholder lamp;
};

// number names the workbook (ZEV-%04ld.xls) and fills Kód in the makers' list.
struct Maker {
    long number;
    const char* name;
    /**
     * The maker's number in the predecessor program ("DBF" of the makers' list);
     * its luminaires' numbers there ("ČísloZev") are 100 x this + the record number.
     * Illustrative: they let a predecessor input file of the sample makers translate.
     */
    long predecessorNumber;
    // Imported in list order, so the record numbers handed out by the importer follow this order
    // within each workbook.
    std::vector<LuminaireSource> luminaires;
};

// Maker numbers from 1000 up: the workbook is then named alike whether a
// caller pads the number to four digits or not.
const std::vector<Maker>& makers()
{
    // A function-local static built on the first call. writeMakers, writeMakerNames and
    // writeReferences all walk the same list in the same order.
    static const std::vector<Maker> list {
        { 1001, "Vzorová svítidla A (anonymizovaná měření)", 11,
            {
                { "ldt/ugr_sample_01.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_02.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_03.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_04.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_05.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_06.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_07.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_09.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
                { "ldt/ugr_sample_11.ldt", kInteriorLuminaires, kSectionInterior, "IP20", 2, kLed },
            } },
        { 1002, "Vzorová svítidla B (ukázkové soubory)", 12,
            {
                { "ldt/rs_road_luminaire.ldt", kRoadLuminaires, kSectionOutdoor, "IP66", 5, kSodium },
                { "ldt/rs_wiki-batwing.ldt", kInteriorLuminaires, kSectionInterior, "IP40", 4, kLed },
            } },
    };
    // Returns a reference to the static, so callers never copy the list.
    return list;
}

// The CData calls used here return an int where zero means failure. Each failure becomes an
// exception carrying the context and the library's last error, which main turns into exit code 1.
// Files written before that point stay as they are.
void check(int result, CData& data, const std::string& what)
{
    if (!result)
        throw std::runtime_error(what + ": " + data.lastError());
}

// A column name paired with one of the kLong/kText/kDouble codes.
struct Column {
    const char* name;
    int type;
};

// Columns are queued in list order before the table is created. So a column's position in the list
// is its index, which scanSheet and writeReferences rely on when they write by number. Every
// column gets the same extra arguments, whatever its type.
void createTable(CData& data, const std::string& name, const std::vector<Column>& columns)
{
    for (const Column& column : columns)
        check(data.AddColBeforeCreateTable(column.name, column.type, 255, -2), data, name);
    check(data.CreateTable(name), data, name);
}

// setText, setLong and setDouble wrap the library setters so a failed write throws with the column
// name as context.
void setText(CData& data, const std::string& column, const std::string& text)
{
    check(data.SetStringValue(column, text, -1, 0), data, column);
}

// DataValue is built from an int64 here and from a double in setDouble, so each overload stores
// its own value type.
void setLong(CData& data, const std::string& column, std::int64_t value)
{
    check(data.SetValue(column, DataValue(value), -1, 0), data, column);
}

void setDouble(CData& data, const std::string& column, double value)
{
    check(data.SetValue(column, DataValue(value), -1, 0), data, column);
}

// Deletes any earlier output before Create, so every run starts from an empty file. A missing file
// is not an error for fs::remove.
std::string freshFile(const fs::path& path)
{
    fs::remove(path);
    return path.string();
}

// ---- Makers' workbooks --------------------------------------------------------

void createMakerWorkbook(const std::string& file)
{
    // Creates three sheets. Luminaires$ and Lamps$ start empty and are filled later by the
    // importer. Oddíly$ gets the three section rows at once.
    CData data;
    check(data.Create(file, ""), data, file);
    createTable(data, "Luminaires$",
        { { "Věta", kLong }, { "Skupina", kLong }, { "Podskupina", kLong }, { "Oddíl", kLong }, { "Typ", kText },
            { "Název", kText }, { "Krytí", kText }, { "Blok", kText }, { "Divez", kLong }, { "Výkon", kLong },
            { "Zdroj", kText }, { "Zdrojů", kLong }, { "PodskupinaZdroje", kLong }, { "Účinnost", kLong },
            { "RozmCelkové", kText }, { "RozmSvítící", kText }, { "Symetrie", kLong }, { "KatÚdržby", kLong },
            { "ÚhlyClonění", kText }, { "Table", kText }, { "J0_45_85", kText }, { "J9_45_85", kText },
            { "Picture", kText }, { "Prepocet", kDouble }, { "Datum", kText }, { "ImportLamp", kText },
            { "ImportFile", kText }, { "ČísloZev", kLong }, { "Poznámka", kText }, { "Absolutní", kLong } });
    // Each table is closed before the next createTable call on the same workbook.
    data.CloseTable();
    createTable(data, "Lamps$",
        { { "Věta", kLong }, { "Skupina", kLong }, { "Podskupina", kLong }, { "Oddíl", kLong }, { "Typ", kText },
            { "Název", kText }, { "Výkon", kLong }, { "Tau", kDouble }, { "Gama", kDouble }, { "Život", kLong },
            { "SvTok", kDouble }, { "Čirý", kLong }, { "Ppr", kDouble }, { "PodBarev", kDouble },
            { "Poznámka", kText } });
    data.CloseTable();
    createTable(data, "Oddíly$", { { "Oddíl", kLong }, { "Název", kText } });
    // These names must match sectionName's strings, because the importer finds a section by its
    // name in this sheet.
    for (auto [section, name] : { std::pair { kSectionInterior, "Interiérová svítidla" },
             std::pair { kSectionOutdoor, "Venkovní a uliční svítidla" },
             std::pair { kSectionLamps, "Světelné zdroje" } }) {
        check(data.AddRow(), data, "Oddíly$");
        setLong(data, "Oddíl", section);
        setText(data, "Název", name);
    }
    data.Close();
}

// Any number other than kSectionInterior or kSectionOutdoor, an unknown one included, maps to the
// lamps' section name.
const char* sectionName(std::int64_t section)
{
    switch (section) {
    case kSectionInterior:
        return "Interiérová svítidla";
    case kSectionOutdoor:
        return "Venkovní a uliční svítidla";
    default:
        return "Světelné zdroje";
    }
}

// Imports in two passes. PhotometryImporter::write creates the luminaire and lamp rows and returns
// the luminaire's Věta. The workbook is then reopened to patch the fields the import does not
// fill.
void importLuminaire(const Maker& maker, const std::string& workbook, const fs::path& photometry,
    const LuminaireSource& source)
{
    const fs::path path = photometry / source.file;
    // The import files the luminaire under the sample's own section (found by its name) and category.
    kzev::PhotometryImporter::Prepared prepared
        = kzev::PhotometryImporter::prepareFile(kzev::PhotometryImporter::Format::Eulumdat, path);
    // The section is passed as a name, not a number.
    prepared.section = sectionName(source.section);
    prepared.maintenanceCategory = source.maintenanceCategory;
    prepared.file = source.file;
    CData data;
    // The returned record number is the key used to find the new luminaire row.
    const long record = kzev::PhotometryImporter::write(data, workbook, prepared);

    // Reopened with kOpenToWrite, since the rows below are changed in place.
    check(data.Open(workbook, "Excel 8.0", kzev::kOpenToWrite, 0), data, workbook);
    check(data.OpenTable("Luminaires$", "", 0), data, "Luminaires$");
    // Positions the cursor on the freshly imported row, so the setters below change only that row.
    check(data.FindFirst(formatC("Věta=%ld", record)), data, "Luminaires$ record");
    std::string lampReference;
    check(data.GetStringValue("Zdroj", lampReference, -1, -1, 0), data, "Zdroj");
    // The Zdroj reference points at the lamp row the import created. Its record number is used
    // below to find that row in Lamps$.
    const long lampRecord = kzev::parseLampReference(lampReference).record;
    // What the import leaves to the catalogue editor.
    setLong(data, "Podskupina", source.subgroup);
    setText(data, "Krytí", source.protection);
    setLong(data, "PodskupinaZdroje", source.lamp.subgroup);
    // Example: maker 1001 has predecessor number 11, so its record 3 gets ČísloZev 100 × 11 + 3 =
    // 1103.
    setLong(data, "ČísloZev", 100 * maker.predecessorNumber + record);
    setText(data, "Poznámka", kPlaceholderNote);
    data.CloseTable();

    // The lamp that fits the luminaire, as the maker's catalogue would give it.
    check(data.OpenTable("Lamps$", "", 0), data, "Lamps$");
    // Finds the lamp that belongs to this luminaire and gives it the section, subgroup and
    // placeholder data that the photometric file lacks.
    check(data.FindFirst(formatC("Věta=%ld", lampRecord)), data, "Lamps$ record");
    setLong(data, "Podskupina", source.lamp.subgroup);
    setLong(data, "Oddíl", kSectionLamps);
    setLong(data, "Život", source.lamp.life);
    setDouble(data, "Gama", source.lamp.residual);
    setDouble(data, "Tau", source.lamp.timeConstant);
    setText(data, "Poznámka", kPlaceholderNote);
    // Close releases the whole workbook before the next import reopens it.
    data.Close();
    std::cout << "  " << record << ": " << source.file << '\n';
}

// For each maker: a fresh workbook, its sheets, then one import per listed file. Example: maker
// 1002 gets ZEV-1002.xls holding two luminaires.
void writeMakers(const fs::path& photometry, const fs::path& dataFolder)
{
    for (const Maker& maker : makers()) {
        // %04ld pads to four digits. Numbers from 1000 up are already four digits, so the padded
        // and unpadded names agree.
        const std::string workbook = freshFile(dataFolder / formatC("ZEV-%04ld.xls", maker.number));
        std::cout << fs::path(workbook).filename().string() << ": " << maker.name << '\n';
        createMakerWorkbook(workbook);
        for (const LuminaireSource& source : maker.luminaires)
            importLuminaire(maker, workbook, photometry, source);
    }
}

// ---- Makers' names and subgroup names --------------------------------------------

void writeMakerNames(const fs::path& dataFolder)
{
    // One row per maker, linking its Kód, its display name, its workbook file and its predecessor
    // number.
    CData data;
    const std::string file = freshFile(dataFolder / "ZEV-VYROBCI.xls");
    check(data.Create(file, ""), data, file);
    // The selection page finds a maker by "Kód" and shows column 1.
    // The import of predecessor input files finds a maker by "DBF" and takes column 0.
    createTable(data, "Vyrobci$",
        { { "Kód", kLong }, { "Název", kText }, { "Soubor", kText }, { "DBF", kLong } });
    for (const Maker& maker : makers()) {
        check(data.AddRow(), data, file);
        setLong(data, "Kód", maker.number);
        setText(data, "Název", maker.name);
        // Built with the same pattern as writeMakers, so Soubor names the file that was actually
        // written.
        setText(data, "Soubor", formatC("ZEV-%04ld.xls", maker.number));
        setLong(data, "DBF", maker.predecessorNumber);
    }
    data.Close();
}

// The sheet is a flat list. The head row carries Skupina and a name but no Číslo. Each following
// row carries only Číslo and the subgroup name.
void writeSubgroupNames(const fs::path& dataFolder)
{
    CData data;
    const std::string file = freshFile(dataFolder / "ZEV-SKUPINY.xls");
    check(data.Create(file, ""), data, file);
    // A row with a group number starts the group; the rows after it name its subgroups.
    createTable(data, "Skupiny$", { { "Skupina", kLong }, { "Číslo", kLong }, { "Název", kText } });
    // The group row must come before its subgroup rows.
    check(data.AddRow(), data, file);
    setLong(data, "Skupina", kGroup);
    setText(data, "Název", "Svítidla a světelné zdroje");
    for (auto [number, name] : { std::pair { kInteriorLuminaires, "Interiérová svítidla" },
             std::pair { kRoadLuminaires, "Svítidla pro uliční osvětlení" }, std::pair { kLedLamps, "LED moduly" },
             std::pair { kSodiumLamps, "Vysokotlaké sodíkové výbojky" } }) {
        check(data.AddRow(), data, file);
        setLong(data, "Číslo", number);
        setText(data, "Název", name);
    }
    data.Close();
}

// ---- Reference database --------------------------------------------------------

struct SectionEntry {
    // group, subgroup and section are kept as the text read from the sheet. name stays empty until
    // scanSheet looks it up in Oddíly$.
    long maker;
    std::string group;
    std::string subgroup;
    std::string section;
    std::string name;
};

// Reads one sheet's group pairs into the reference table and collects its sections.
long scanSheet(CData& references, const Maker& maker, const std::string& workbook, const std::string& sheet,
    std::vector<SectionEntry>& sections)
{
    // Opened without kOpenToWrite: the maker's workbook is only read here.
    CData data;
    check(data.Open(workbook, "Excel 8.0", 0, 0), data, workbook);
    // GROUP BY gives one row per distinct (Skupina, Podskupina, Oddíl) triple, so each combination
    // is seen once.
    check(data.OpenTable(formatC("SELECT [Skupina],[Podskupina],[Oddíl] FROM [%s] GROUP BY [Skupina],[Podskupina],[Oddíl] ",
                  sheet.c_str())),
        data, sheet);
    std::set<long> codes;
    std::vector<SectionEntry> found;
    const long rows = data.rowCount();
    for (long row = 0; row < rows; ++row) {
        std::string group, subgroup, section;
        data.GetStringValue(0, group, row);
        data.GetStringValue(1, subgroup, row);
        data.GetStringValue(2, section, row);
        // Rows without a group, or with a subgroup that does not parse to a positive number, add
        // no reference and no section.
        if (group.empty() || kzev::StrToLong(subgroup) <= 0)
            continue;
        // Example: group 20 and subgroup 11 give code 20011.
        const long code = 1000 * kzev::StrToLong(group) + kzev::StrToLong(subgroup);
        // codes is local to one sheet of one maker. A group pair found under two sections adds one
        // reference row but two section entries.
        if (codes.insert(code).second) {
            check(references.AddRow(), references, "references");
            // Columns 0 and 1 are Výrobce and Skupina, in the order writeReferences created them.
            check(references.SetStringValue(0, formatC("%ld", maker.number), -1, 0), references, "Výrobce");
            check(references.SetStringValue(1, formatC("%ld", code), -1, 0), references, "Skupina");
        }
        if (!section.empty())
            found.push_back({ maker.number, group, subgroup, section, {} });
    }
    data.CloseTable();
    std::map<std::string, std::string> names;
    // If Oddíly$ cannot be opened, names stays empty and every collected section gets an empty
    // name.
    if (data.OpenTable("Oddíly$", "", 0)) {
        for (long row = 0; row < data.rowCount(); ++row) {
            std::string number, name;
            if (data.GetStringValue(0, number, row) && data.GetStringValue(1, name, row))
                names[formatC("%ld", kzev::StrToLong(number))] = name;
        }
    }
    data.Close();
    for (SectionEntry& entry : found) {
        // operator[] yields an empty name when no section of that number is listed.
        entry.name = names[entry.section];
        sections.push_back(entry);
    }
    // Returns the row count of the grouped query. writeReferences ignores it.
    return rows;
}

// Must run after writeMakers, because it reads the makers' workbooks from the data folder.
void writeReferences(const fs::path& dataFolder)
{
    CData references;
    const std::string file = freshFile(dataFolder / "ZEV-Odkazy.mdb");
    check(references.Create(file, ""), references, file);
    for (const char* table : { "Luminaires", "Lamps" }) {
        // Luminaires and Lamps share one layout: a maker number and a group code.
        createTable(references, table, { { "Výrobce", kLong }, { "Skupina", kLong } });
        references.CloseTable();
    }
    createTable(references, "Oddíly",
        { { "Výrobce", kLong }, { "Skupina", kLong }, { "Podskupina", kLong }, { "Oddíl", kLong }, { "Název", kText } });
    references.CloseTable();

    std::vector<SectionEntry> sections;
    // Both sheets feed one sections vector: all luminaire sections first, then all lamp sections.
    for (auto [table, sheet] : { std::pair { "Luminaires", "Luminaires$" }, std::pair { "Lamps", "Lamps$" } }) {
        check(references.OpenTable(table, "", 0), references, table);
        for (const Maker& maker : makers())
            scanSheet(references, maker, (dataFolder / formatC("ZEV-%04ld.xls", maker.number)).string(), sheet,
                sections);
        references.CloseTable();
    }
    check(references.OpenTable("Oddíly", "", 0), references, "Oddíly");
    for (const SectionEntry& entry : sections) {
        check(references.AddRow(), references, "Oddíly");
        const std::vector<std::string> fields { formatC("%ld", entry.maker), entry.group, entry.subgroup,
            entry.section, entry.name };
        // Writing stops at the first empty field. An entry with an empty name leaves column 4
        // unset, and an empty section leaves columns 3 and 4 unset.
        for (int column = 0; column < static_cast<int>(fields.size()) && !fields[column].empty(); ++column)
            check(references.SetStringValue(column, fields[column], -1, 0), references, "Oddíly");
    }
    references.Close();
}

// ---- Requirement tables ----------------------------------------------------------

std::vector<std::string> splitCsvLine(const std::string& line)
{
    // Quotes only toggle the quoted state and are dropped, so a doubled quote adds nothing. Commas
    // inside quotes stay in the field. Fields are not trimmed, and an empty line yields one empty
    // field.
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else
            field.push_back(c);
    }
    fields.push_back(field);
    return fields;
}

// Czech names of the rows, in the order of the reference file.
const std::vector<std::string>& czechTaskNames()
{
    // The n-th data row of the CSV gets the n-th name. There are 28 names, and a 29th data row
    // throws in writeRequirements.
    static const std::vector<std::string> names {
        "Kanceláře: psaní, psaní na stroji, čtení, zpracování dat",
        "Kanceláře: technické kreslení",
        "Kanceláře: pracoviště CAD",
        "Kanceláře: konferenční a zasedací místnosti",
        "Kanceláře: recepce",
        "Průmysl: sklady, manipulace se zbožím",
        "Průmysl: nakládací rampy",
        "Průmysl: hrubá práce, obrábění",
        "Průmysl: středně jemná práce, montáž",
        "Průmysl: jemná práce, kontrola",
        "Průmysl: velmi jemná práce, přesná montáž",
        "Školství: učebny",
        "Školství: posluchárny",
        "Školství: laboratoře",
        "Školství: knihovny, studovny",
        "Školství: knihovny, regály",
        "Zdravotnictví: chodby ve dne",
        "Zdravotnictví: pokoje pacientů, celkové osvětlení",
        "Zdravotnictví: vyšetřovny",
        "Zdravotnictví: operační sály, celkové osvětlení",
        "Komunikace: chodby",
        "Komunikace: schodiště, eskalátory",
        "Komunikace: prostory před výtahy",
        "Komunikace: vstupní haly",
        "Odpočinkové prostory: jídelny, místnosti pro přestávky",
        "Odpočinkové prostory: kuchyně",
        "Odpočinkové prostory: toalety, umývárny",
        "Garáže: jízdní pruhy",
    };
    return names;
}

// Only the glare column's name differs between the indoor (UGRL) and outdoor (GRL) sheets. The
// column order must stay fixed for the dialog.
void createRequirementSheet(CData& data, const char* glareColumn)
{
    // The dialog takes the name from column 0, the illuminance from column 4 and the glare limit from column 5.
    createTable(data, "Požadavky$",
        { { "Prostor, úkol nebo činnost", kText }, { "Ref. č.", kText }, { "Ra", kLong }, { "Uo", kDouble },
            { "Em [lx]", kLong }, { glareColumn, kLong }, { "Poznámka", kText } });
}

void writeRequirements(const fs::path& reference, const fs::path& dataFolder)
{
    // The CSV must be present in the reference folder. Without it the whole run fails after the
    // makers' files are already written.
    std::ifstream in(reference / "en12464-1_rows_secondary_unverified.csv");
    if (!in)
        throw std::runtime_error("cannot open the requirement rows");
    CData data;
    const std::string file = freshFile(dataFolder / "ZEV-N12464-1.xls");
    check(data.Create(file, ""), data, file);
    createRequirementSheet(data, "UGRL");
    std::string line;
    // The first line that is neither blank nor a '#' comment is the header and is skipped.
    bool header = true;
    std::size_t row = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> f = splitCsvLine(line);
        // f[8] is read below, so fewer than nine fields is rejected rather than indexed.
        if (f.size() < 9 || row >= czechTaskNames().size())
            throw std::runtime_error("unexpected requirement row: " + line);
        std::string note = "Nízká spolehlivost: řádek z druhotných veřejných zdrojů, neověřeno proti textu normy. ";
        // f[7] records whether the two sources agree. Any value other than "A=B" or "A!=B" counts
        // as a single source.
        note += f[7] == "A=B" ? "Dva zdroje se shodují." : f[7] == "A!=B" ? "Zdroje se liší." : "Jen jeden zdroj.";
        note += " Zdroj A: " + f[1];
        if (!f[8].empty())
            note += "; " + f[8];
        check(data.AddRow(), data, file);
        setText(data, "Prostor, úkol nebo činnost", czechTaskNames()[row]);
        // The one reference number confirmed by a public source.
        if (f[8].find("2011 ref 5.26.2") != std::string::npos)
            setText(data, "Ref. č.", "5.26.2");
        // The CSV fields map as f[2] Em, f[3] Uo, f[4] UGRL, f[5] Ra. f[1], f[7] and f[8] go into
        // the note, and f[0] and f[6] are not used.
        setLong(data, "Ra", kzev::StrToLong(f[5]));
        setDouble(data, "Uo", kzev::StrToDouble(f[3]));
        setLong(data, "Em [lx]", kzev::StrToLong(f[2]));
        setLong(data, "UGRL", kzev::StrToLong(f[4]));
        setText(data, "Poznámka", note);
        // Counts only rows actually written, which the summary below reports.
        ++row;
    }
    data.Close();
    std::cout << "ZEV-N12464-1.xls: " << row << " rows\n";

    // No public rows of the outdoor part were found: the sheet is shipped empty.
    CData outdoor;
    const std::string outdoorFile = freshFile(dataFolder / "ZEV-N12464-2.xls");
    check(outdoor.Create(outdoorFile, ""), outdoor, outdoorFile);
    // Only the header is written, so the file has the sheet layout but no rows.
    createRequirementSheet(outdoor, "GRL");
    outdoor.Close();
    std::cout << "ZEV-N12464-2.xls: no rows\n";
}

} // namespace

int main(int argc, char** argv)
{
    kzev::seeHelperEnds(); // the workbooks it reads are judged by how their reader ends
    // The first argument overrides the shared folder and the second the data folder; build-time
    // paths are the defaults.
    const fs::path shared = argc > 1 ? fs::path(argv[1]) : fs::path(KZEV_SHARED_DIR);
    const fs::path dataFolder = argc > 2 ? fs::path(argv[2]) : fs::path(KZEV_SOURCE_DIR) / "data";
    // The order matters: writeReferences reads the workbooks that writeMakers has just written.
    try {
        fs::create_directories(dataFolder);
        writeMakers(shared / "photometry", dataFolder);
        writeMakerNames(dataFolder);
        writeSubgroupNames(dataFolder);
        writeReferences(dataFolder);
        writeRequirements(shared / "reference", dataFolder);
    } catch (const std::exception& error) {
        std::cerr << "kzev_make_databases: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
