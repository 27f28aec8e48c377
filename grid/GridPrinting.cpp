/*
 * Prints a grid onto a Qt paged device. The grid lays out its pages in OnBeginPrinting, which
 * fills info.maxPage; the requested page range is clamped to that count, and each page is drawn by
 * OnPrint with info.currentPage set, a new device page being started between pages. OnEndPrinting
 * always follows, and the QPrinter overload takes its range from chosenPages.
 */
#include "grid/GridPrinting.h"

#include "grid/CGridCtrl.h"
#include "platform/qt/PrintOutput.h"

#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace kzev {

bool printGrid(CGridCtrl& grid, QPagedPaintDevice& device, const QPageRanges& pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    GridPrintInfo info;
    grid.OnBeginPrinting(painter, info);
    int first = 1;
    int last = info.maxPage;
    // A range is applied only when it is non-empty with a positive first page: pages 2 to 9 on a
    // 5-page grid print 2 to 5, and a last page of 0 runs to the end.
    if (!pages.isEmpty() && pages.firstPage() > 0) {
        first = std::max(1, pages.firstPage());
        last = std::min(info.maxPage, pages.lastPage() > 0 ? pages.lastPage() : info.maxPage);
    }
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        info.currentPage = page;
        grid.OnPrint(painter, info);
    }
    grid.OnEndPrinting(painter, info);
    // The result is whether the painter could be ended on the device.
    return painter.end();
}

bool printGrid(CGridCtrl& grid, QPrinter& printer)
{
    return printGrid(grid, printer, chosenPages(printer));
}

} // namespace kzev
