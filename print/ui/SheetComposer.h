#pragma once

#include "print/ui/ReportLayout.h"
#include "view/PageComposer.h"

#include <functional>
#include <string>
#include <vector>

class CKzevView;

namespace kzev {

/**
 * The printed report of the project: title page, contents, then per room its
 * framed description and the summary line of every area, with the page header
 * and footer. The counting pass walks the whole report and notes where its
 * parts and the pages of its tables begin; a page is then laid out from its
 * own start, with what the counting pass found, so that both agree on where
 * pages begin and a page costs what is on it.
 */
class SheetComposer final : public IPageComposer {
public:
    /** The rooms in the order the project tree lists them. */
    using RoomOrder = std::function<std::vector<int>()>;

    SheetComposer(CKzevView& view, RoomOrder rooms);

    void prepareRoom(int roomIndex) override;
    int ComposePage(IDrawSurface& surface, PrintInfo& info, int counting) override;

    /** The contents as the last counting pass measured them: titles and their first pages. */
    [[nodiscard]] const std::vector<std::string>& contentsTitles() const { return m_titles; }
    [[nodiscard]] const std::vector<int>& contentsPages() const { return m_pages; }

private:
    int composeOnce(IDrawSurface& surface, const PrintInfo& info, bool counting);

    CKzevView& m_view;
    RoomOrder m_rooms;
    std::vector<std::string> m_titles;
    std::vector<int> m_pages;
    /** Where the counting pass found the parts of the report and the pages of its tables to begin. */
    ReportLayout m_layout;
};

} // namespace kzev
