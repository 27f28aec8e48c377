#include "model/MakerWorkbook.h"

#include "platform/DataLocation.h"

std::string MakerWorkbook::path(long databaseNumber) const
{
    return m_location ? kzev::makerWorkbookPath(*m_location, databaseNumber) : kzev::makerWorkbookPath(databaseNumber);
}

CData* MakerWorkbook::open(long databaseNumber)
{
    const auto [at, added] = m_workbooks.try_emplace(databaseNumber);
    CData& data = at->second;
    if (added)
        (void)data.Open(path(databaseNumber), m_location ? m_location->driver : kzev::dataLocation().driver, 0, 0);
    m_last = &data;
    return data.isOpen() ? &data : nullptr;
}

const CData& MakerWorkbook::data() const
{
    static const CData none;
    return m_last ? *m_last : none;
}
