#pragma once

#include "platform/CData.h"
#include "platform/DataLocation.h"

#include <optional>
#include <string>
#include <utility>

/**
 * A maker's workbook kept open by a caller that loads several records from
 * it (a project's luminaires, a calculation's lamp systems): it is opened
 * once, not once for every record, and one that cannot be opened is not
 * tried again for the next record. Another maker's number closes it and
 * opens that maker's. It reads the program's data folder, or the one it is
 * given (a calculation reads the records of the folder it runs with).
 */
class MakerWorkbook {
public:
    MakerWorkbook() = default;
    explicit MakerWorkbook(kzev::DataLocation location)
        : m_location(std::move(location))
    {
    }

    /** The workbook file of the maker in the folder read. */
    [[nodiscard]] std::string path(long databaseNumber) const;
    /** The workbook of the maker, opened unless it was opened already; null when it cannot be opened. */
    [[nodiscard]] CData* open(long databaseNumber);
    /** The data library's object, for the message of a failed open. */
    [[nodiscard]] const CData& data() const { return m_data; }

private:
    std::optional<kzev::DataLocation> m_location; ///< none: the program's data folder as it stands at each open
    CData m_data;
    std::optional<long> m_number; ///< the maker whose workbook was opened last, or refused
};
