/*
 * Fills a lamp from one record of a maker workbook's lamp sheet, and turns lamp figures into text.
 * LoadFromDatabase opens the workbook and then the sheet, finds the record by its number and reads
 * each column into a copy of the lamp. Decimal columns pass through pointNumber. GetDescription
 * and lampPowerText both build their figures with catalogueFigureText.
 */
#include "model/CLamp.h"

#include "model/MakerWorkbook.h"
#include "model/RecordDigest.h"
#include "platform/CData.h"
#include "platform/DataLocation.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>


namespace {

/** Reads a number with a decimal point, as the lamp sheet writes them; anything else gives 0. */
double pointNumber(const std::string& text)
{
    // StrToDouble would also take a comma; these columns are read with a point only.
    const auto end = text.find(',');
    // Only what comes before the first comma reaches StrToDouble, so "12,5" is read as "12".
    return kzev::StrToDouble(end == std::string::npos ? text : text.substr(0, end));
}

} // namespace

// Opens a workbook of its own for this one read. Like the other overload, it returns 1 when the
// lamp was filled and 0 when it was not.
int CLamp::LoadFromDatabase(long databaseNumber, long recordNumber, int showMessages)
{
    MakerWorkbook workbook;
    return LoadFromDatabase(workbook, databaseNumber, recordNumber, showMessages);
}

int CLamp::LoadFromDatabase(MakerWorkbook& workbook, long databaseNumber, long recordNumber, int showMessages)
{
    // Messages appear only when showMessages is nonzero, but every failure returns 0 either way.
    const auto show = [&](const std::string& text) {
        if (showMessages != 0)
            kzev::services().messageBox->show(text, kzev::MessageIcon::Warning, kzev::MessageButtons::Ok);
    };
    const std::string path = workbook.path(databaseNumber);
    const std::string sheet = kzev::loadString(61661);
    CData* const opened = workbook.open(databaseNumber);
    if (!opened) {
        show(kzev::openFailureText(workbook.data(), path));
        return 0;
    }
    CData& data = *opened;
    if (!data.OpenTable(sheet, "", 0)) {
        show(kzev::formatC(kzev::loadString(61447).c_str(), sheet.c_str(), path.c_str()));
        return 0;
    }
    if (!data.FindFirst(kzev::formatC("%s=%ld", kzev::loadString(61692).c_str(), recordNumber))) {
        // The table is closed here because it was opened. After a failed OpenTable there is
        // nothing to close.
        data.CloseTable();
        show(kzev::formatC(kzev::loadString(61467).c_str(), recordNumber, path.c_str()));
        return 0;
    }
    const auto cell = [&](const std::string& column) {
        std::string value;
        // A column that cannot be read gives an empty text to the converter.
        return data.GetStringValue(column, value, -1, -1, 0) ? value : std::string();
    };
    // Works on a copy. *this is assigned only after every column is read, so any early return
    // leaves the lamp unchanged.
    CLamp lamp = *this;
    lamp.m_databaseNumber = static_cast<std::int32_t>(databaseNumber);
    lamp.m_recordNumber = static_cast<std::int32_t>(recordNumber);
    lamp.m_group = kzev::StrToInt32(cell(kzev::loadString(61684)));
    lamp.m_subgroup = kzev::StrToInt32(cell(kzev::loadString(61685)));
    lamp.m_type = cell(kzev::loadString(61691));
    lamp.m_name = cell(kzev::loadString(61687));
    lamp.m_power = pointNumber(cell(kzev::loadString(61896)));
    lamp.m_tau = pointNumber(cell(kzev::loadString(61702)));
    lamp.m_gamma = pointNumber(cell(kzev::loadString(61703)));
    lamp.m_life = kzev::StrToInt32(cell(kzev::loadString(61698)));
    lamp.m_luminousFlux = pointNumber(cell(kzev::loadString(61695)));
    lamp.m_clear = kzev::StrToInt32(cell(kzev::loadString(61716)));
    lamp.m_ppr = pointNumber(cell(kzev::loadString(61965)));
    // Read with StrToDouble itself, so a comma is not cut off here.
    lamp.m_colourRendering = kzev::StrToDouble(cell("PodBarev"));
    data.CloseTable();
    lamp.m_recordDigest = kzev::recordDigest(lamp);
    lamp.m_readFrom = workbook.stateOpened(databaseNumber);
    *this = lamp;
    return 1;
}

std::string CLamp::GetDescription(double flux) const
{
    // Ra 0.001 or below leaves this part empty, and the description then ends with a comma.
    const std::string ra = m_colourRendering > 0.001 ? kzev::formatC("Ra %1.0lf", m_colourRendering) : std::string();
    // A negative flux means the lamp's own luminous flux is used.
    return m_type + "," + m_name + "," + kzev::lampPowerText(m_power) + "W" + ","
        + kzev::formatC("%1.0lflm", flux >= 0.0 ? flux : m_luminousFlux) + ","
        + kzev::formatC(kzev::loadString(61917).c_str(), static_cast<long>(m_life)) + "," + ra;
}

namespace kzev {

std::string lampPowerText(double watts)
{
    return catalogueFigureText(watts);
}

std::string catalogueFigureText(double value)
{
    if (!std::isfinite(value))
        return formatC("%g", value);
    // Fifteen significant digits, as the workbook keeps its numbers: every figure a file gives comes
    // back as written, and sharing watts among lamps adds no noise (3 x (12.4 / 3) is 12.4).
    const double size = std::fabs(value);
    // Counts the digits before the point. For 12.4, log10 is about 1.09, so whole is 2 and 13
    // decimals remain. For 0.5, whole is 1 and 14 decimals remain. The clamp keeps decimals at
    // zero or more.
    const int whole = size >= 1.0 ? static_cast<int>(std::floor(std::log10(size))) + 1 : 1;
    return decimalText(value, std::clamp(15 - whole, 0, 15));
}

} // namespace kzev
