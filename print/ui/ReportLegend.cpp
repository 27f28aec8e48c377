// The legend of the luminaires the project uses: their texts, their polar
// intensity diagram and their catalogue picture.

#include "print/ui/ReportPass.h"

#include "catalogue/CRectToJpeg.h"
#include "catalogue/ui/PictureDrawing.h"
#include "model/CKzevDoc.h"
#include "platform/AppFolders.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "print/ReportText.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kzev {

namespace {

constexpr double kRadiansPerDegree = 0.01745328888888889;

/** One line of an entry's text, in its font. */
struct EntryLine {
    int font;
    std::string text;
};

// The title is the legend name, or the running number when that name is "*", which also prints as
// "-" on its own line; a lamp description that SplitAtSecondComma can split takes two lines, so an
// entry has seven or eight texts.
std::vector<EntryLine> entryLines(const CLuminaireLamp& entry, std::size_t number)
{
    std::vector<EntryLine> lines {
        { kReportBold, entry.m_legendName != "*" ? entry.m_legendName : std::to_string(number) },
        { kReportNormal, loadString(61922) + ": " + entry.m_luminaireType },
        { kReportNormal, loadString(61891) + ": " + (entry.m_legendName == "*" ? std::string("-") : entry.m_legendName) },
        { kReportNormal, loadString(61923) + ": " + entry.m_luminaireName },
        { kReportNormal, loadString(61928) + ": " + protectionText(entry.m_protection) },
    };
    const std::string lamp = loadString(61929) + ": " + entry.m_lampDescription;
    if (const auto split = SplitAtSecondComma(lamp)) {
        lines.push_back({ kReportNormal, split->first });
        lines.push_back({ kReportNormal, split->second });
    } else {
        lines.push_back({ kReportNormal, lamp });
    }
    lines.push_back({ kReportNormal, loadString(61880) + ": " + formatC("%ld", static_cast<long>(entry.m_count)) });
    return lines;
}

void legendEntry(ReportPass& pass, const CLuminaireLamp& entry, std::size_t number)
{
    PageFlow& flow = pass.flow();
    const PageFrame& f = pass.frame();
    // The texts wrap 2 mm clear of the polar diagram on their right.
    const int span = f.right - 675 - 20 - f.left;
    const std::vector<EntryLine> lines = entryLines(entry, number);
    // An entry whose texts wrap asks for the lines it takes.
    int count = 2;
    // The count starts at 2 for the blank lines above and below the entry; each text adds its
    // wrapped lines, at least one.
    for (const EntryLine& line : lines) {
        pass.font(line.font);
        count += static_cast<int>(std::max<std::size_t>(1, pass.wrapped(line.text, span).size()));
    }
    // At least 11 lines are asked for, e.g. seven one-line texts count 9, raised to 11.
    pass.ensureRoom(std::max(11, count));
    flow.downLines(1);
    // The diagram and picture run from here to the foot of the last text, so their height follows
    // the texts.
    const int top = flow.y();
    for (const EntryLine& line : lines) {
        pass.font(line.font);
        flow.down(pass.textLines(f.left, flow.y(), line.text, span, TextAlign::Left));
    }
    pass.font(kReportNormal);
    if (pass.drawing()) {
        // An entry whose luminaire is not found prints its texts alone.
        if (const CLuminaire* luminaire = pass.doc().FindLuminaire(entry)) {
            // The diagram takes 30 mm, 7.5 mm left of the picture's 30 mm at the frame's right
            // edge.
            drawPolarDiagram(pass.surface(), *luminaire, f.right - 675, top, f.right - 375, flow.y(),
                pass.doc().m_printColor == 1);
            const std::string path = luminairePicturePath(appFolders().PathPict, luminaire->m_databaseNumber,
                luminaire->m_picture);
            pass.picture(readLuminairePicture(path), f.right - 300, top, 300, top - flow.y());
        }
    }
    flow.downLines(1);
}

} // namespace

void drawPolarDiagram(IDrawSurface& surface, const CLuminaire& luminaire, int left, int top, int right, int bottom,
    bool colour)
{
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    // The radius is 45 % of the shorter side, e.g. r = 135 in a 300 by 300 box; abs lets either
    // edge be the upper one.
    const int r = std::min(right - left, std::abs(top - bottom)) * 90 / 200;
    const Pen frame { PenStyle::Solid, colour ? 0 : 2, rgb(0, 0, 0) };
    surface.selectPen(frame);
    // Two rings, at r and r/2, are drawn in 5-degree chords; angle 0 lies straight above the
    // centre and the angles run clockwise.
    for (const int radius : { r, r / 2 }) {
        surface.moveTo(cx, cy + r);
        for (int a = 0; a <= 360; a += 5) {
            const double t = a * kRadiansPerDegree;
            surface.lineTo(cx + static_cast<int>(radius * std::sin(t)), cy + static_cast<int>(radius * std::cos(t)));
        }
    }
    for (int a = 0; a <= 360; a += 30) {
        const double t = a * kRadiansPerDegree;
        surface.moveTo(cx, cy);
        surface.lineTo(cx + static_cast<int>(r * std::sin(t)), cy + static_cast<int>(r * std::cos(t)));
    }
    // A table without intensities has no curve to scale.
    const double maximum = luminaire.m_maxIntensity;
    // The negated test also returns for a NaN maximum.
    if (!(maximum > 0.0) || luminaire.m_intensity.size() < static_cast<std::size_t>(CLuminaire::kPlanes) * CLuminaire::kGammas)
        return;
    // In colour the two planes are blue and green, in black and white a thick and a thin line.
    const Pen c0 = colour ? Pen { PenStyle::Solid, 2, rgb(0, 0, 255) } : Pen { PenStyle::Solid, 3, rgb(0, 0, 0) };
    const Pen c90 = colour ? Pen { PenStyle::Solid, 2, rgb(0, 168, 38) } : Pen { PenStyle::Solid, 1, rgb(0, 0, 0) };
    const std::pair<int, const Pen*> planes[] = { { 0, &c0 }, { 90, &c90 }, { 180, &c0 }, { 270, &c90 } };
    for (const auto& [plane, pen] : planes) {
        surface.selectPen(*pen);
        // Planes 0 and 90 go right of the centre and 180 and 270 are mirrored left, so C0 with
        // C180 and C90 with C270 each share a pen and show as one profile.
        const int side = plane >= 180 ? -1 : 1;
        for (int g = 0; g <= 180; g += 5) {
            // Intensities scale so the maximum reaches the outer ring; gamma 0 points straight
            // down and 180 straight up, e.g. the maximum at gamma 0 lands at (cx, cy - r).
            const double k = r * luminaire.at(plane, g) / maximum;
            const double t = g * kRadiansPerDegree;
            const int x = cx + side * static_cast<int>(k * std::sin(t));
            const int y = cy - static_cast<int>(k * std::cos(t));
            if (g == 0)
                surface.moveTo(x, y);
            else
                surface.lineTo(x, y);
        }
    }
    surface.selectPen(frame);
}

void printLuminaireLegend(ReportPass& pass)
{
    const CKzevDoc& doc = pass.doc();
    // Nothing, not even the heading, prints unless the legend is asked for and an entry is marked
    // used.
    if (doc.m_printLuminaires != 1)
        return;
    bool any = false;
    for (const CLuminaireLamp& entry : doc.m_usedLuminaires)
        any = any || entry.m_used == 1;
    if (!any)
        return;
    // 14 lines leave room under the heading for the first entry's minimum of 11.
    pass.ensureRoom(14);
    pass.font(kReportHeading);
    const int height = pass.text(pass.frame().left, pass.flow().y(), loadString(61871), TextAlign::Left);
    pass.flow().down(2 * height);
    pass.font(kReportNormal);
    pass.addContents(loadString(61871));
    // An entry's number counts the used entries before it.
    const ReportLayout::Key loop = reportKey(&doc.m_usedLuminaires, ReportPart::Legend);
    // Resuming at a later step skips the entries before it, so their used ones are counted here to
    // keep the numbers; min guards a step beyond the list.
    const std::size_t first = pass.resume(loop);
    std::size_t number = static_cast<std::size_t>(std::count_if(doc.m_usedLuminaires.begin(),
        doc.m_usedLuminaires.begin() + static_cast<std::ptrdiff_t>(std::min(first, doc.m_usedLuminaires.size())),
        [](const CLuminaireLamp& entry) { return entry.m_used == 1; }));
    for (std::size_t k = first; k < doc.m_usedLuminaires.size(); ++k) {
        // A false step means the drawn page is done, so the later entries are not laid out.
        if (!pass.step(loop, k))
            break;
        const CLuminaireLamp& entry = doc.m_usedLuminaires[k];
        if (entry.m_used != 1)
            continue;
        legendEntry(pass, entry, ++number);
    }
}

} // namespace kzev
