/*
 * Keeps one opened CData per maker number together with the file state taken just before its open.
 * A record loader therefore opens each maker's workbook once and can later tell whether the file
 * has changed since.
 */
#include "model/MakerWorkbook.h"

#include "platform/DataLocation.h"

std::string MakerWorkbook::path(long databaseNumber) const
{
    return m_location ? kzev::makerWorkbookPath(*m_location, databaseNumber) : kzev::makerWorkbookPath(databaseNumber);
}

CData* MakerWorkbook::open(long databaseNumber)
{
    // try_emplace adds an entry only on the first request, so a workbook that failed to open stays
    // in the map and is not retried.
    const auto [at, added] = m_workbooks.try_emplace(databaseNumber);
    CData& data = at->second;
    if (added) {
        // Taken before the file is read: a write meanwhile leaves a state the next look tells from this one.
        const std::string file = path(databaseNumber);
        m_states[databaseNumber] = kzev::workbookState(file);
        (void)data.Open(file, m_location ? m_location->driver : kzev::dataLocation().driver, 0, 0);
    }
    m_last = &data;
    // m_last is set even on failure, so data() can report why the open failed.
    return data.isOpen() ? &data : nullptr;
}

const CData& MakerWorkbook::data() const
{
    // Before any open, data() returns a shared empty object.
    static const CData none;
    return m_last ? *m_last : none;
}

std::optional<kzev::WorkbookState> MakerWorkbook::stateOpened(long databaseNumber) const
{
    const auto at = m_states.find(databaseNumber);
    if (at == m_states.end())
        return std::nullopt;
    return at->second;
}
