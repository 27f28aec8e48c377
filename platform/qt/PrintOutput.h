#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPageRanges>
#include <QPdfWriter>

#include <filesystem>

class QPrinter;

namespace kzev {

/** Returns the file the printer prints into (a PDF), empty when it prints on paper. */
[[nodiscard]] std::filesystem::path pdfFileOf(const QPrinter& printer);

/** Returns the pages the print dialog's range names; none for all of them. */
[[nodiscard]] QPageRanges chosenPages(const QPrinter& printer);

/**
 * A PDF painted in memory on the printer's paper, at its resolution, with its
 * title, and then put in place by the checked replacing write. Qt's own PDF
 * output cuts the file at the start and keeps quiet when the disk fills; this
 * way an older file of the name stays whole until the new one is complete.
 */
class PdfInMemory {
public:
    explicit PdfInMemory(const QPrinter& printer);
    PdfInMemory(const PdfInMemory&) = delete;
    PdfInMemory& operator=(const PdfInMemory&) = delete;

    /** The device the pages are painted on. */
    [[nodiscard]] QPdfWriter& device() { return m_writer; }
    /**
     * Writes the painted PDF at the file, once its painter has ended. A file
     * that cannot be opened for writing (61495), or once open cannot be
     * written (a full disk), is named to the user with the cause and is left
     * as it was; returns whether the PDF was written.
     */
    bool save(const std::filesystem::path& file) const;

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfWriter m_writer;
};

} // namespace kzev
