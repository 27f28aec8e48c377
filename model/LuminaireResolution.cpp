/*
 * Resolves a lamp system's luminaire and lamp to entries of the document's catalogue lists. It
 * looks each one up by database and record number, and loads it through the catalogue classes when
 * it is absent, either directly or from an open MakerWorkbook. Newly loaded records are appended,
 * and reloads overwrite in place, so indices written into systems keep pointing at the same
 * identity. The reload pair reads a record again unless its stored WorkbookState still matches the
 * file, then compares kept digests to report Same, Replaced or Failed. It also reads the sibling
 * module's lamp list from an INI value and converts code page 1250 text to UTF-8.
 */
#include "model/LuminaireResolution.h"

#include "model/MakerWorkbook.h"
#include "model/RecordDigest.h"

#include "model/CLampSystem.h"
#include "model/CLuminaireLamp.h"
#include "platform/CaseFold.h"
#include "platform/Codepage1250.h"
#include "platform/FileIo.h"
#include "platform/ProfileStore.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <sstream>

namespace kzev {

namespace {

// Any nonzero showMessages shows the message, not only 1.
void warn(int stringId, int showMessages)
{
    if (showMessages != 0)
        messageBoxId(stringId, MessageIcon::Warning);
}

bool validUtf8(const std::string& text)
{
    // Walks one encoded character at a time: the lead byte sets how many continuation bytes of the
    // form 10xxxxxx must follow.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // 9 marks a byte that cannot start a character, such as a lone 0x80–0xBF or anything from
        // 0xF8 up. For example, é in UTF-8 is C3 A9: C3 >> 5 is 6, so one extra byte, and A9 & C0
        // is 0x80, so it is valid. In code page 1250 é is the single byte E9: E9 >> 4 is 0xE, so
        // two continuation bytes are wanted.
        const std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
        // The added 1 means a plain byte never fails here. A lead byte fails when its continuation
        // bytes would run past the end, so a trailing E9 is rejected.
        if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0))
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // A text of blanks only trims to empty.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/** Reads one value of an INI file the way the system's profile reader does: sections and names ignore case. */
std::string iniValue(const std::string& file, const std::string& section, const std::string& name)
{
    // A file that cannot be read gives no value rather than an error.
    std::istringstream in;
    try {
        in.str(kzev::readWholeText(file));
    } catch (const kzev::FileError&) {
        return {};
    }
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = trim(line);
        // Lines starting with ';' are comments.
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // Every header line resets the state. A later section of the same name is therefore
            // searched too, and a header without ']' ends the current section.
            inSection = close != std::string::npos && upperCase(line.substr(1, close - 1)) == upperCase(section);
            continue;
        }
        const auto equals = line.find('=');
        // The first matching name inside a matching section gives the value; later duplicates are
        // never reached.
        if (!inSection || equals == std::string::npos || upperCase(trim(line.substr(0, equals))) != upperCase(name))
            continue;
        std::string value = trim(line.substr(equals + 1));
        // Only a matching pair of quotes is removed: "abc" gives abc, but "abc' stays as written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The sibling module writes its INI file in the Windows code page.
        return validUtf8(value) ? value : cp1250ToUtf8(value);
    }
    // A missing section, a missing name and an unreadable file all give the same empty text.
    return {};
}

std::optional<std::size_t> luminaireAt(const std::vector<CLuminaire>& luminaires, const CLampSystem& system)
{
    // The first entry with both numbers equal wins, so list order decides among duplicates.
    for (std::size_t i = 0; i < luminaires.size(); ++i) {
        if (luminaires[i].m_databaseNumber == system.m_luminaireDatabase
            && luminaires[i].m_recordNumber == system.m_luminaireRecord)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> lampAt(const std::vector<CLamp>& lamps, const CLampSystem& system)
{
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        if (lamps[i].m_databaseNumber == system.m_lampDatabase && lamps[i].m_recordNumber == system.m_lampRecord)
            return i;
    }
    return std::nullopt;
}

// The system's luminaire read from its maker's workbook, named as the document names it; none when it did not load
// (the load said why) or the system has no luminaire chosen.
std::optional<CLuminaire> loadLuminaire(
    const LuminaireLists& lists, const CLampSystem& system, int showMessages, MakerWorkbook* workbook)
{
    // Numbers below 1 mean no luminaire is chosen; nothing is loaded.
    if (system.m_luminaireDatabase < 1 || system.m_luminaireRecord < 1) {
        warn(61824, showMessages);
        return std::nullopt;
    }
    // A luminaire that does not load is dropped: it needs no table of its own.
    CLuminaire luminaire = CLuminaire::forLoading();
    // Without a workbook the record is read by the catalogue's own open. With one, a maker's
    // workbook already opened for an earlier record is reused.
    const int loaded = workbook
        ? luminaire.LoadFromDataFile(*workbook, system.m_luminaireDatabase, system.m_luminaireRecord, showMessages)
        : luminaire.LoadFromDataFile(system.m_luminaireDatabase, system.m_luminaireRecord, showMessages);
    if (!loaded)
        return std::nullopt;
    // The prefix is added to the freshly read block once per load, so reloading does not stack it.
    luminaire.m_block = lists.blockPrefix + luminaire.m_block;
    // The key pairs database and catalogue id: database 15 and catalogue id 1234 give "15-1234".
    // It is matched against the sibling module's legend keys, and an unmatched luminaire keeps its
    // m_legendName as loaded.
    const std::string key = formatC(
        "%ld-%ld", static_cast<long>(luminaire.m_databaseNumber), static_cast<long>(luminaire.m_catalogueId));
    // Only indices present in both lists are compared, and the first matching key names the
    // luminaire.
    for (std::size_t i = 0; i < lists.legendKeys.size() && i < lists.legendNames.size(); ++i) {
        if (lists.legendKeys[i] == key) {
            luminaire.m_legendName = lists.legendNames[i];
            break;
        }
    }
    return luminaire;
}

// Puts the loaded luminaire at the index (or at the end for none) and makes it the system's.
int takeLuminaire(LuminaireLists& lists, CLampSystem& system, CLuminaire loaded, std::optional<std::size_t> at)
{
    auto& luminaires = lists.luminaires;
    if (!at) {
        luminaires.push_back(std::move(loaded));
        at = luminaires.size() - 1;
    } else {
        // An assignment keeps the factor of the table it replaces; this table was loaded with its own.
        const double factor = loaded.m_intensityFactor;
        luminaires[*at] = std::move(loaded);
        luminaires[*at].m_intensityFactor = factor;
    }
    // The index is written after the list changes, so it names the slot now holding the record.
    system.m_luminaireIndex = static_cast<std::int32_t>(*at);
    system.m_luminaireName = luminaires[*at].GetDescription();
    return 1;
}

// Whether the record was read from the maker's workbook of the folder read as it stands now: reading it again would
// give the record the list holds, as it was read (its block prefix and legend name among it).
bool readAsItStands(const std::optional<WorkbookState>& readFrom, const MakerWorkbook& workbook, long database)
{
    // An entry with no stored state always counts as changed.
    return readFrom && *readFrom == workbookState(workbook.path(database));
}

int takeLamp(LuminaireLists& lists, CLampSystem& system, std::size_t index)
{
    auto& lamps = lists.lamps;
    system.m_lampIndex = static_cast<std::int32_t>(index);
    system.m_lampName = lamps[index].GetDescription(-1.0);
    // A system with its own flux keeps it; otherwise the flux follows the lamp, on every resolve
    // and reload.
    if (system.m_ownFlux == 0)
        system.m_lampFlux = lamps[index].m_luminousFlux;
    return 1;
}

} // namespace

int resolveLuminaire(LuminaireLists& lists, CLampSystem& system, int showMessages, MakerWorkbook* workbook)
{
    // An entry already in the list is reused without any load or message.
    if (const std::optional<std::size_t> at = luminaireAt(lists.luminaires, system)) {
        system.m_luminaireIndex = static_cast<std::int32_t>(*at);
        system.m_luminaireName = lists.luminaires[*at].GetDescription();
        return 1;
    }
    std::optional<CLuminaire> loaded = loadLuminaire(lists, system, showMessages, workbook);
    // A failed load returns 0 before anything is appended or written into the system.
    return loaded ? takeLuminaire(lists, system, std::move(*loaded), std::nullopt) : 0;
}

RecordRead reloadLuminaire(LuminaireLists& lists, CLampSystem& system, int showMessages, MakerWorkbook& workbook)
{
    // An entry read from the workbook in its current state goes through resolveLuminaire, which
    // finds it in the list, so the workbook is not opened.
    if (const std::optional<std::size_t> at = luminaireAt(lists.luminaires, system);
        at && readAsItStands(lists.luminaires[*at].m_readFrom, workbook, system.m_luminaireDatabase))
        return resolveLuminaire(lists, system, showMessages) != 0 ? RecordRead::Same : RecordRead::Failed;
    std::optional<CLuminaire> loaded = loadLuminaire(lists, system, showMessages, &workbook);
    if (!loaded)
        return RecordRead::Failed;
    // Looked up again because the first lookup is scoped to the check above; loading itself does
    // not change the list.
    const std::optional<std::size_t> at = luminaireAt(lists.luminaires, system);
    // Only a differing digest counts as Replaced; a record appended for a new identity reports
    // Same.
    const bool replaced = at && keptDigest(lists.luminaires[*at]) != keptDigest(*loaded);
    takeLuminaire(lists, system, std::move(*loaded), at);
    return replaced ? RecordRead::Replaced : RecordRead::Same;
}

int resolveLamp(LuminaireLists& lists, CLampSystem& system, int showMessages, MakerWorkbook* workbook)
{
    auto& lamps = lists.lamps;
    if (const std::optional<std::size_t> at = lampAt(lamps, system))
        return takeLamp(lists, system, *at);
    // Only a chosen pair is loaded; a pair below 1 falls through to the warning.
    if (system.m_lampDatabase >= 1 && system.m_lampRecord >= 1) {
        CLamp lamp;
        const int loaded = workbook ? lamp.LoadFromDatabase(*workbook, system.m_lampDatabase, system.m_lampRecord, showMessages)
                                    : lamp.LoadFromDatabase(system.m_lampDatabase, system.m_lampRecord, showMessages);
        if (!loaded)
            return 0;
        // Appended so that indices already written into other systems keep their meaning.
        lamps.push_back(lamp);
        return takeLamp(lists, system, lamps.size() - 1);
    }
    warn(61825, showMessages);
    return 0;
}

RecordRead reloadLamp(LuminaireLists& lists, CLampSystem& system, int showMessages, MakerWorkbook& workbook)
{
    // The pair is checked here because, unlike the luminaire path, no load helper checks it before
    // the workbook is read.
    if (system.m_lampDatabase < 1 || system.m_lampRecord < 1) {
        warn(61825, showMessages);
        return RecordRead::Failed;
    }
    auto& lamps = lists.lamps;
    const std::optional<std::size_t> at = lampAt(lamps, system);
    if (at && readAsItStands(lamps[*at].m_readFrom, workbook, system.m_lampDatabase)) {
        takeLamp(lists, system, *at);
        return RecordRead::Same;
    }
    CLamp lamp;
    if (!lamp.LoadFromDatabase(workbook, system.m_lampDatabase, system.m_lampRecord, showMessages))
        return RecordRead::Failed;
    const bool replaced = at && keptDigest(lamps[*at]) != keptDigest(lamp);
    // Replacing in place keeps the index, so other systems holding it still reach this record.
    if (at)
        lamps[*at] = lamp;
    else
        lamps.push_back(lamp);
    // value_or is evaluated after the push, so for a new lamp it gives the index of the appended
    // entry.
    takeLamp(lists, system, at.value_or(lamps.size() - 1));
    return replaced ? RecordRead::Replaced : RecordRead::Same;
}

const CLuminaire* findLuminaire(const std::vector<CLuminaire>& luminaires, const CLuminaireLamp& entry)
{
    // The returned pointer points into the vector and stays usable only until the list grows.
    for (const auto& luminaire : luminaires) {
        if (luminaire.m_databaseNumber == entry.m_luminaireDatabase
            && luminaire.m_recordNumber == entry.m_luminaireRecord)
            return &luminaire;
    }
    return nullptr;
}

std::string manufacturerName(long number, const std::vector<std::string>& numbers, const std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < numbers.size() && i < names.size(); ++i) {
        // Only indices present in both lists are searched; the first number that converts to the
        // asked one wins.
        if (StrToLong(numbers[i]) == number)
            return names[i];
    }
    // With no match, number 15 gives "15".
    return formatC("%ld", number);
}

DadLampList parseLegLamps(const std::string& value)
{
    DadLampList list;
    std::istringstream entries(value);
    std::string entry;
    // Entries are split at blanks, so a name cannot hold one: "Downlight;15-1234" gives name
    // Downlight and key 15-1234.
    while (entries >> entry) {
        std::string separator = ";";
        const std::string name = GetToken(entry, 0, separator);
        separator = ";";
        const std::string key = GetToken(entry, 1, separator);
        // An entry with neither name nor key, such as ";", is skipped, so keys and names keep
        // equal length and pair by index.
        if (name.empty() && key.empty())
            continue;
        list.keys.push_back(key);
        list.names.push_back(name);
    }
    return list;
}

DadLampList loadDadLampList()
{
    // An empty default stands for a folder that was never set.
    const std::string folder = profileStore().getString(kSiblingModuleSection, kSiblingModuleValue, "");
    // Without a folder the list stays empty rather than reading a file from wherever the program runs.
    if (folder.empty())
        return {};
    std::string path = folder;
    // A separator is added unless the folder already ends with one, so both forms give the same
    // path.
    if (path.back() != '/' && path.back() != '\\')
        path.push_back('/');
    // The file name comes from the string table.
    path += "DAD/" + loadString(4495);
    return parseLegLamps(iniValue(path, "Settings", "LegLamps"));
}

} // namespace kzev
