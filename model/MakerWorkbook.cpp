#include "model/MakerWorkbook.h"

#include "platform/DataLocation.h"

std::string MakerWorkbook::path(long databaseNumber) const
{
    return m_location ? kzev::makerWorkbookPath(*m_location, databaseNumber) : kzev::makerWorkbookPath(databaseNumber);
}

CData* MakerWorkbook::open(long databaseNumber)
{
    if (m_number != databaseNumber) {
        m_number = databaseNumber;
        (void)m_data.Open(path(databaseNumber), m_location ? m_location->driver : kzev::dataLocation().driver, 0, 0);
    }
    return m_data.isOpen() ? &m_data : nullptr;
}
