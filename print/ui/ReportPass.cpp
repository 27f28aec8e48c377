/*
 * Lays the printed report out through a PageFlow, with the same calls in a counting pass and in
 * one pass per drawn page. Text routines write only while the flow is drawing; otherwise they
 * measure, returning the cached line height of the font last set with font(). Wrapping measures
 * candidate lines on the surface and breaks over-wide words between UTF-8 characters. While
 * counting, notePart and step record in the ReportLayout where parts end and where loop steps
 * cross pages. Drawing passes read these records in passOver and resume to move the flow and font
 * ahead.
 */
#include "print/ui/ReportPass.h"

#include "model/CKzevDoc.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/qt/QtPainterSurface.h"
#include "print/HtmlWriter.h"
#include "view/CKzevView.h"

#include <QImage>

#include <algorithm>
#include <iterator>
#include <cmath>

namespace kzev {

// m_qt is null for a surface that is not a QtPainterSurface, and font() then only records the
// number; a non-positive scale becomes 1.
ReportPass::ReportPass(IDrawSurface& surface, CKzevView& view, CKzevDoc& doc, PageFlow& flow,
    double pixelsPerUnit, ReportLayout* layout)
    : m_surface(surface)
    , m_qt(dynamic_cast<QtPainterSurface*>(&surface))
    , m_view(view)
    , m_doc(doc)
    , m_flow(flow)
    , m_pixelsPerUnit(pixelsPerUnit > 0.0 ? pixelsPerUnit : 1.0)
    , m_layout(layout)
{
}

void ReportPass::font(int number)
{
    // Dropping the cached height makes the next lineHeight call measure in the new font.
    m_font = number;
    m_lineHeight = -1;
    if (m_qt)
        m_qt->selectFont(m_view.printFont(number));
}

int ReportPass::lineHeight()
{
    // The probe has an accented capital and descenders, so its height covers any line of the font.
    if (m_lineHeight < 0)
        m_lineHeight = m_surface.textExtent(kReportProbe).cy;
    return m_lineHeight;
}

int ReportPass::text(int x, int y, const std::string& value, unsigned align)
{
    // Off the drawn page the cached line height stands in for the text's own, so no text is
    // measured there.
    if (!m_flow.drawing())
        return lineHeight();
    if (!value.empty()) {
        m_surface.setTextAlign(align | TextAlign::Top);
        m_surface.textOut(x, y, value);
    }
    return m_surface.textExtent(value.empty() ? std::string(kReportProbe) : value).cy;
}

int ReportPass::width(const std::string& value)
{
    return m_surface.textExtent(value).cx;
}

void ReportPass::heading(const std::string& value)
{
    font(kReportHeading);
    paragraph(value);
    font(kReportNormal);
}

int ReportPass::rowLines(const std::string& label, const std::string& value)
{
    const PageFrame& f = frame();
    // These are the same columns as label and row use: 475 for the label, and left + 500 to right
    // - 190 for the value; e.g. a two-line label beside a one-line value gives 2.
    const std::size_t labelLines = wrapped(label, 475).size();
    const std::size_t valueLines = wrapped(value, f.right - 190 - (f.left + 500)).size();
    return static_cast<int>(std::max<std::size_t>({ 1, labelLines, valueLines }));
}

int ReportPass::label(int y, const std::string& value)
{
    // A label wider than its column goes on over more lines rather than across the frame's rule
    // at left - 20; half a millimetre stays clear of it.
    return textLines(frame().left + 460, y, value, 475, TextAlign::Right);
}

void ReportPass::row(const std::string& label, const std::string& value, const std::string& unit)
{
    const PageFrame& f = frame();
    const int y = m_flow.y();
    int height = this->label(y, label);
    height = std::max(height, text(f.right - 150, y, unit, TextAlign::Left));
    // A value wider than its column goes on over more lines, clear of the unit's rule.
    height = std::max(height, textLines(f.left + 500, y, value, f.right - 190 - (f.left + 500), TextAlign::Left));
    m_flow.down(height);
}

void ReportPass::row3(const std::string& label, const std::string& a, const std::string& b, const std::string& c,
    const std::string& unit)
{
    const PageFrame& f = frame();
    const int y = m_flow.y();
    int height = this->label(y, label);
    height = std::max(height, text(f.left + 500, y, a, TextAlign::Left));
    if (!b.empty())
        height = std::max(height, text(f.tab1, y, b, TextAlign::Left));
    if (!c.empty())
        height = std::max(height, text(f.tab2, y, c, TextAlign::Left));
    height = std::max(height, text(f.right - 150, y, unit, TextAlign::Left));
    m_flow.down(height);
}

void ReportPass::lengthRow(const std::string& label, const CVector& v)
{
    row3(label, length(v.x), length(v.y), length(v.z), lengthUnit());
}

void ReportPass::headingRow(const std::string& label, const std::string& value, const std::string& unit)
{
    font(kReportBold);
    row(label, value, unit);
    ruleBetween();
    font(kReportNormal);
}

void ReportPass::ruleBetween()
{
    if (m_flow.drawing()) {
        const PageFrame& f = frame();
        // The rule starts at closeBlock's left frame edge, 2 mm below the row; moving down 4 mm
        // puts the next row 2 mm below it.
        m_surface.moveTo(f.left - 20, m_flow.y() - 20);
        m_surface.lineTo(f.right, m_flow.y() - 20);
    }
    m_flow.down(40);
}

namespace {

/** Returns the length of the UTF-8 sequence that starts with the byte. */
std::size_t sequenceLength(unsigned char lead)
{
    // Continuation bytes count as one, so a broken sequence still advances; e.g. 0x41 gives 1,
    // 0xC3 gives 2, 0xE2 gives 3.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

std::size_t ReportPass::fittingBytes(const std::string& value, std::size_t from, int span)
{
    // The longest run of whole characters from the start that is no wider than the span.
    std::size_t end = from;
    while (end < value.size()) {
        // min clamps a sequence cut short by the string's end; a span narrower than the first
        // character returns 0.
        const std::size_t next = std::min(value.size(), end + sequenceLength(static_cast<unsigned char>(value[end])));
        if (width(value.substr(from, next - from)) > span)
            break;
        end = next;
    }
    return end - from;
}

std::vector<std::string> ReportPass::wrapped(const std::string& value, int span)
{
    std::vector<std::string> lines;
    std::string lineText;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(' ', start);
        if (end == std::string::npos)
            end = value.size();
        std::string word = value.substr(start, end - start);
        // Words split at single spaces; e.g. with room for "ab cd" but not "ab cd ef", the words
        // give the lines "ab cd" and "ef".
        const std::string longer = lineText.empty() ? word : lineText + " " + word;
        if (width(longer) <= span) {
            lineText = longer;
        } else {
            if (!lineText.empty())
                lines.push_back(lineText);
            // A word wider than the span (a path, a long number) is broken between its characters. A column
            // narrower than a letter (a page too narrow for it) takes the word whole, as far as the paper shows it.
            while (width(word) > span) {
                const std::size_t cut = fittingBytes(word, 0, span);
                if (cut == 0)
                    break;
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            // The rest of a broken word starts the next line and may take the words after it.
            lineText = word;
        }
        start = end + 1;
    }
    if (!lineText.empty())
        lines.push_back(lineText);
    return lines;
}

int ReportPass::textLines(int x, int y, const std::string& value, int span, unsigned align)
{
    const std::vector<std::string> lines = wrapped(value, span);
    if (lines.empty())
        return text(x, y, value, align);
    int height = 0;
    for (const std::string& line : lines)
        height += text(x, y - height, line, align);
    return height;
}

std::string ReportPass::shortened(const std::string& value, int span)
{
    if (width(value) <= span)
        return value;
    static const std::string ellipsis = "\u2026";
    // The ellipsis's width is reserved first; when nothing fits, the ellipsis stands alone.
    return value.substr(0, fittingBytes(value, 0, std::max(0, span - width(ellipsis)))) + ellipsis;
}

void ReportPass::paragraph(const std::string& value)
{
    for (const std::string& line : wrapped(value, frame().right - frame().left))
        m_flow.down(text(frame().left, m_flow.y(), line, TextAlign::Left));
}

void ReportPass::headingWithBlock(const std::string& value, int gapLines, int blockLines)
{
    font(kReportHeading);
    int height = 0;
    // The heading is measured with textExtent rather than text, so the decision is the same in
    // counting and drawing passes.
    for (const std::string& line : wrapped(value, frame().right - frame().left))
        height += m_surface.textExtent(line).cy;
    font(kReportNormal);
    // A heading never stays alone at the foot of a page: it goes over with its block.
    if (m_flow.y() - height - (gapLines + blockLines) * m_flow.line() <= frame().bottom && m_flow.pageHoldsALine())
        m_flow.newPage(frame().top - 3 * m_flow.line());
    heading(value);
    m_flow.downLines(gapLines);
}

void ReportPass::closeBlock(int top)
{
    if (m_flow.drawing()) {
        const PageFrame& f = frame();
        // The frame reaches 2 mm above the block's top and 2 mm below its last row; the rules at
        // left + 480 and right - 170 fall between the label, value and unit columns.
        const int bottom = m_flow.y() - 20;
        m_surface.selectPen(Pen {});
        m_surface.frameRect(f.left - 20, top + 20, f.right, bottom, rgb(0, 0, 0));
        for (const int x : { f.left + 480, f.right - 170 }) {
            m_surface.moveTo(x, top + 20);
            m_surface.lineTo(x, bottom);
        }
    }
    m_flow.downLines(2);
}

std::string ReportPass::length(double metres) const
{
    // E.g. 1.2346 m prints as 1235 in millimetres or 1.235 in metres.
    return m_doc.m_unitMm == 1 ? formatC("%1.0lf", withoutNegativeZero(metres * 1000.0, 0))
                               : formatC("%1.3lf", withoutNegativeZero(metres, 3));
}

std::string ReportPass::lengthUnit() const
{
    return loadString(m_doc.m_unitMm == 1 ? 61749 : 61750);
}

void ReportPass::picture(const QImage& image, int x, int y, int boxWidth, int boxHeight)
{
    if (!m_flow.drawing() || image.isNull() || boxWidth <= 0 || boxHeight <= 0)
        return;
    // The longer side fills the box, the shorter one keeps the picture's shape and is centred.
    const double scale = std::min(static_cast<double>(boxWidth) / image.width(),
        static_cast<double>(boxHeight) / image.height());
    // E.g. a 400 by 200 image in a 500 by 500 box scales by 1.25 to 500 by 250, its left at x and
    // its top 125 below y.
    const int fitWidth = static_cast<int>(image.width() * scale);
    const int fitHeight = static_cast<int>(image.height() * scale);
    const int left = x + (boxWidth - fitWidth) / 2;
    const int top = y - (boxHeight - fitHeight) / 2;
    const RgbImage pixels = rgbImageOf(image);
    // The surface places pictures in device pixels, y downwards from the paper's top.
    const double k = m_pixelsPerUnit;
    m_surface.drawImage(static_cast<int>(std::lround(left * k)), static_cast<int>(std::lround(-top * k)),
        static_cast<int>(std::lround(fitWidth * k)), static_cast<int>(std::lround(fitHeight * k)), pixels);
}

void ReportPass::moveTo(const ReportLayout::Place& place)
{
    m_flow.moveTo(place.page, place.y);
    if (place.font != m_font)
        font(place.font);
}

bool ReportPass::passOver(const ReportLayout::Key& key)
{
    if (m_flow.past())
        return true;
    if (m_flow.counting() || !m_layout)
        return false;
    const auto found = m_layout->parts.find(key);
    // A part ending on or after the requested page is laid out; e.g. one that ended on page 3 is
    // skipped for page 5 but laid out for page 3.
    if (found == m_layout->parts.end() || found->second.end.page >= m_flow.requested())
        return false;
    moveTo(found->second.end);
    return true;
}

void ReportPass::notePart(const ReportLayout::Key& key, const ReportLayout::Place& start)
{
    if (m_flow.counting() && m_layout)
        m_layout->parts[key] = { start, place() };
}

std::size_t ReportPass::resume(const ReportLayout::Key& key)
{
    if (!m_layout)
        return 0;
    if (m_flow.counting()) {
        // Counting clears the loop's marks so they are rebuilt from this walk alone.
        m_layout->loops[key] = {};
        return 0;
    }
    const auto found = m_layout->loops.find(key);
    if (found == m_layout->loops.end())
        return 0;
    // The last step begun before the page: every step before it ends before the page.
    const std::vector<ReportLayout::Mark>& marks = found->second.marks;
    // partition_point needs the marks in page order, which step keeps by appending them as the
    // walk goes; e.g. marks on pages 2, 3 and 5 resume page 4 at the page-3 mark.
    const auto after = std::partition_point(marks.begin(), marks.end(),
        [this](const ReportLayout::Mark& mark) { return mark.place.page < m_flow.requested(); });
    if (after == marks.begin())
        return 0;
    const ReportLayout::Mark& mark = *std::prev(after);
    // Never back over what this pass has laid out already.
    if (mark.place.page < m_flow.page() || (mark.place.page == m_flow.page() && mark.place.y > m_flow.y()))
        return 0;
    moveTo(mark.place);
    return mark.step;
}

bool ReportPass::step(const ReportLayout::Key& key, std::size_t step)
{
    if (m_flow.past())
        return false;
    if (!m_flow.counting() || !m_layout)
        return true;
    ReportLayout::Loop& loop = m_layout->loops[key];
    const ReportLayout::Place now = place();
    // A step begun on another page than the previous one makes that previous step a mark; e.g.
    // rows 0 to 9 on page 2 and row 10 on page 3 push row 9.
    if (loop.started && now.page != loop.last.place.page)
        loop.marks.push_back(loop.last);
    loop.last = { step, now };
    loop.started = true;
    return true;
}

void ReportPass::addContents(const std::string& title)
{
    m_titles.push_back(title);
    m_pages.push_back(m_flow.page());
}

std::string reportRoomLabel(const CRoom& room)
{
    return room.m_number.empty() ? room.m_name : room.m_number + " " + room.m_name;
}

} // namespace kzev
