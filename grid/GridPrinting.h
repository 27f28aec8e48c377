#pragma once

class CGridCtrl;
class QPagedPaintDevice;
class QPageRanges;
class QPrinter;

namespace kzev {

/**
 * Prints the grid on the device, every page or those from the first to the
 * last page the ranges name; FALSE when the device could not be started.
 */
bool printGrid(CGridCtrl& grid, QPagedPaintDevice& device, const QPageRanges& pages);

/** The same on the printer (a printer or a PDF file), with the range the printer was given. */
bool printGrid(CGridCtrl& grid, QPrinter& printer);

} // namespace kzev
