#pragma once

#include "model/WorkbookState.h"
#include "platform/CData.h"
#include "platform/DataLocation.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

/**
 * The makers' workbooks kept open by a caller that loads several records from
 * them (a project's luminaires, a calculation's lamp systems): each is opened
 * once while this lives, not once for every record nor again whenever the
 * records alternate between two makers, and one that cannot be opened is not
 * tried again. It reads the program's data folder, or the one it is given (a
 * calculation reads the records of the folder it runs with).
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
    /** The data library's object of the last open, for the message of a failed one. */
    [[nodiscard]] const CData& data() const;
    /** The state the maker's workbook was in just before it was opened; none when it was not. */
    [[nodiscard]] std::optional<kzev::WorkbookState> stateOpened(long databaseNumber) const;

private:
    std::optional<kzev::DataLocation> m_location; ///< none: the program's data folder as it stands at each open
    std::map<long, CData> m_workbooks;            ///< by maker, every one opened or refused
    std::map<long, kzev::WorkbookState> m_states; ///< by maker, taken before each open
    const CData* m_last = nullptr;
};
