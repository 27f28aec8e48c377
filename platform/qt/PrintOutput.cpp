/*
 * Helpers read the print dialog's output file and page range; PdfInMemory paints pages into a byte
 * array with the printer's layout, resolution, PDF version and names, and save then hands the
 * finished bytes to writeFileReplacing, telling the user when that fails.
 */
#include "platform/qt/PrintOutput.h"

#include "platform/FileIo.h"
#include "platform/FileWriteError.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <QPrinter>

#include <cstdint>
#include <vector>

namespace kzev {

namespace {

constexpr int kCannotOpenId = 61495;
constexpr int kNotWrittenId = 63610;

} // namespace

std::filesystem::path pdfFileOf(const QPrinter& printer)
{
    return printer.outputFileName().toStdString();
}

QPageRanges chosenPages(const QPrinter& printer)
{
    // Only an explicit page range is passed on; any other choice gives empty ranges, meaning every
    // page.
    return printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
}

// Members are built in declaration order, bytes then buffer then writer, so the buffer already
// wraps the byte array when the writer is made on it.
PdfInMemory::PdfInMemory(const QPrinter& printer)
    : m_buffer(&m_bytes)
    , m_writer(&m_buffer)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_writer.setResolution(printer.resolution());
    m_writer.setPageLayout(printer.pageLayout());
    m_writer.setPdfVersion(printer.pdfVersion());
    m_writer.setTitle(printer.docName());
    m_writer.setCreator(printer.creator());
}

bool PdfInMemory::save(const std::filesystem::path& file) const
{
    const auto* begin = reinterpret_cast<const std::uint8_t*>(m_bytes.constData());
    try {
        warnAboutReplacedFile(file, writeFileReplacing(file, std::vector<std::uint8_t>(begin, begin + m_bytes.size())));
    } catch (const FileError& error) {
        // A file that opened and then could not take the bytes (a disk that filled) is no file that cannot be opened.
        const int said = dynamic_cast<const FileWriteError*>(&error) ? kNotWrittenId : kCannotOpenId;
        std::string text = formatC(loadString(said).c_str(), file.string().c_str());
        // The cause goes on a line of its own, and only when writeFailureCause finds one.
        if (const std::string cause = writeFailureCause(error); !cause.empty())
            text += "\n" + cause;
        services().messageBox->show(text, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    return true;
}

} // namespace kzev
