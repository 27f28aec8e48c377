/*
 * Draws a CadDrawing on a white Qt widget and turns mouse input into drawing coordinates. The view
 * is a scale in pixels per drawing unit plus an origin, the drawing point shown at the widget's
 * centre; toScreen and toDrawing convert between the two with y flipped, and painting, zooming and
 * panning all go through them. paintEvent draws each entity in its colour index, falling back to
 * its layer's colour when the index is 256, then the processor's preview and, while a point is
 * asked for, a rubber band and a crosshair. A point is asked for either by beginPointRequest or by
 * the processor, and a left click then emits pointPicked.
 */
#include "cad/ui/DrawingCanvas.h"

#include "cad/drawing/DxfShownText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kzev {

namespace {

// Bounds for m_scale in pixels per drawing unit, applied by zoomExtents and wheelEvent so the
// scale stays positive and bounded.
constexpr double kMinScale = 1e-6;
constexpr double kMaxScale = 1e4;

// AutoCAD colour index to a colour on a white sheet (white and yellow would vanish).
QColor aciColour(int index)
{
    // Indices 1 to 6 get their own colours; 7, 0 and every other index fall to near-black, so
    // white and unlisted colours still show on the white sheet.
    switch (index) {
    case 1: return QColor(220, 0, 0);
    case 2: return QColor(170, 140, 0);
    case 3: return QColor(0, 150, 0);
    case 4: return QColor(0, 150, 170);
    case 5: return QColor(0, 0, 220);
    case 6: return QColor(190, 0, 190);
    default: return QColor(30, 30, 30);
    }
}

// The lines of a text; a paragraph text's lines wrap at blanks to the width of its box
// (none when 0), as a CAD program wraps them; a word wider than the box stays whole.
QStringList textLines(const QString& content, const QFontMetricsF& metrics, double width)
{
    QStringList out;
    // Each '\n' starts a paragraph; words are added greedily while the line fits. Example: if "ab
    // cd" fits the width and "ab cd ef" does not, the lines are "ab cd" and "ef". An empty
    // paragraph still yields one empty line.
    for (const QString& paragraph : content.split('\n')) {
        if (width <= 0.0) {
            out << paragraph;
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(' ')) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            // A line is flushed only when it already holds a word, which is why a word wider than
            // the box ends up alone on its own line.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                out << line;
                line = word;
            } else {
                line = longer;
            }
        }
        out << line;
    }
    return out;
}

} // namespace

// Mouse tracking makes mouseMoveEvent fire with no button held, which the coordinates display and
// the rubber band need; strong focus lets the canvas take keys.
DrawingCanvas::DrawingCanvas(CadDrawing& drawing, CadCommandProcessor& processor, QWidget* parent)
    : QWidget(parent)
    , m_drawing(drawing)
    , m_processor(processor)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    setAutoFillBackground(true);
    QPalette sheet = palette();
    sheet.setColor(QPalette::Window, Qt::white);
    setPalette(sheet);
}

// Pixel offset from the centre divided by the scale, y negated because screen y grows downward.
// Example: scale 2, origin (100, 50), widget 400×300, pixel (250, 100) gives x = 100 + 50/2 = 125
// and y = 50 − (−50)/2 = 75.
DrawingPoint DrawingCanvas::toDrawing(const QPointF& at) const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    return { m_origin.x() + (at.x() - centre.x()) / m_scale, m_origin.y() - (at.y() - centre.y()) / m_scale, 0.0 };
}

// Exact inverse of toDrawing: the drawing point (125, 75) maps back to pixel (250, 100) under the
// same view.
QPointF DrawingCanvas::toScreen(const DrawingPoint& at) const
{
    return { width() / 2.0 + (at.x - m_origin.x()) * m_scale, height() / 2.0 - (at.y - m_origin.y()) * m_scale };
}

// With no extents, a 10000 by 7000 sheet from the origin is fitted. Spans are floored at 1 so a
// single point or an axis-aligned line never divides by zero, and the 40 leaves a 20-pixel margin
// on each side. Example: an 840×640 widget and extents 1000×500 give min(800/1000, 600/500) = 0.8.
void DrawingCanvas::zoomExtents()
{
    const auto box = m_drawing.extents();
    DrawingPoint low { 0.0, 0.0, 0.0 };
    DrawingPoint high { 10000.0, 7000.0, 0.0 };
    if (box) {
        low = box->first;
        high = box->second;
    }
    const double w = std::max(high.x - low.x, 1.0);
    const double h = std::max(high.y - low.y, 1.0);
    m_scale = std::clamp(std::min((width() - 40) / w, (height() - 40) / h), kMinScale, kMaxScale);
    m_origin = { (low.x + high.x) / 2.0, (low.y + high.y) / 2.0 };
    // Once set, resizeEvent stops refitting, so later resizes keep the user's zoom and pan.
    m_fitted = true;
    update();
}

void DrawingCanvas::beginPointRequest(const std::optional<DrawingPoint>& base)
{
    // Takes precedence over the processor in base(): while set, its base is used even when it is
    // empty.
    m_requested = true;
    m_requestBase = base;
    setCursor(Qt::CrossCursor);
    update();
}

void DrawingCanvas::endPointRequest()
{
    m_requested = false;
    m_requestBase.reset();
    unsetCursor();
    update();
}

// A point is wanted when the window asked for one itself or when the current command wants one.
bool DrawingCanvas::asking() const { return m_requested || m_processor.wantsPoint(); }

std::optional<DrawingPoint> DrawingCanvas::base() const
{
    return m_requested ? m_requestBase : m_processor.rubberBandBase();
}

void DrawingCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the first resize fits the drawing, because a widget has no real size before it is
    // shown.
    if (!m_fitted)
        zoomExtents();
}

void DrawingCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto colourOf = [this](const DrawingEntity& e) {
        // 256 stands for the layer's colour; an entity whose layer is not found is drawn as index
        // 7.
        if (e.color != 256)
            return aciColour(e.color);
        const int layer = m_drawing.findLayer(e.layer);
        return aciColour(layer >= 0 ? m_drawing.layers()[static_cast<std::size_t>(layer)].color : 7);
    };
    // A CAD text's height is the height of its capitals; the font is sized to match.
    const double capRatio = [&] {
        // Measured at 100 px and turned into a ratio; if the font reports a cap height under a
        // tenth of its size, 0.7 is used instead.
        QFont probe = painter.font();
        probe.setPixelSize(100);
        const double cap = QFontMetricsF(probe).capHeight() / 100.0;
        return cap > 0.1 ? cap : 0.7;
    }();
    // A one-line text stands on its baseline at its point (or by its justification);
    // a paragraph text hangs from the point of its box its attachment names.
    const auto text = [&](const DrawingPoint& at, double height, double rotation, const std::string& content,
                          TextJustification justification, int attachment, double boxWidth) {
        const double pixels = height * m_scale;
        // Text under two pixels tall is skipped entirely.
        if (pixels < 2.0)
            return;
        QFont font = painter.font();
        // Scaled up by the cap ratio so capitals come out `height` tall on screen. Example: height
        // 5 at scale 4 is 20 px, and with a ratio of 0.7 the font gets 29 px.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels / capRatio))));
        painter.setFont(font);
        painter.save();
        painter.translate(toScreen(at));
        // Rotation is in radians, counter-clockwise in the drawing; Qt rotates clockwise in
        // degrees on a y-down screen, hence the negation.
        painter.rotate(-rotation * 180.0 / std::numbers::pi);
        const QFontMetricsF metrics(font);
        // Only attachments 1 to 9 mark a paragraph text; any other value takes the one-line path
        // with no wrapping.
        const bool paragraph = attachment >= 1 && attachment <= 9;
        // Shown with the letters its special codes stand for, kept as the file gave it.
        const QStringList lines = textLines(
            QString::fromStdString(shownDxfText(content, paragraph)), metrics, paragraph ? boxWidth * m_scale : 0.0);
        const double cap = metrics.capHeight();
        // Column 0 is left, 1 is centre and 2 is right; each line is shifted left by its width
        // times column/2.
        int column = justification == TextJustification::Middle ? 1 : 0;
        // TopLeft drops the baseline by one cap height so the tops of the capitals touch the
        // point; Middle drops it by half.
        double y = justification == TextJustification::TopLeft ? cap
            : justification == TextJustification::Middle      ? cap / 2.0
                                                              : 0.0;
        double spacing = metrics.lineSpacing();
        if (paragraph) {
            // Baselines 5/3 of the height apart, as a CAD program spaces paragraph lines.
            spacing = cap * 5.0 / 3.0;
            // Attachments 1 to 3 form the top row, 4 to 6 the middle row and 7 to 9 the bottom
            // row, each running left, centre, right.
            column = (attachment - 1) % 3;
            const int row = (attachment - 1) / 3;
            const double block = cap + spacing * static_cast<double>(lines.size() - 1);
            // block runs from the top of the first line's capitals to the last baseline. Example:
            // 3 lines with cap 10 give spacing 16.7 and block 43.3; a bottom row starts at y =
            // −33.3, which puts the last baseline on the point.
            y = cap - (row == 0 ? 0.0 : row == 1 ? block / 2.0 : block);
        }
        for (const QString& line : lines) {
            const double x = -metrics.horizontalAdvance(line) * (column / 2.0);
            painter.drawText(QPointF(x, y), line);
            y += spacing;
        }
        painter.restore();
    };

    for (const DrawingEntity& e : m_drawing.entities()) {
        // Width 0 is Qt's cosmetic pen, one pixel wide at any zoom.
        painter.setPen(QPen(colourOf(e), 0));
        switch (e.kind) {
        case DrawingEntityKind::Line:
            // Takes a line to carry at least two points.
            painter.drawLine(toScreen(e.points[0]), toScreen(e.points[1]));
            break;
        case DrawingEntityKind::Polyline: {
            QPolygonF outline;
            for (const DrawingPoint& p : e.points)
                outline << toScreen(p);
            if (e.closed)
                painter.drawPolygon(outline);
            else
                painter.drawPolyline(outline);
            break;
        }
        case DrawingEntityKind::Text:
            text(e.points.front(), e.height, planAngle(e.normal, e.rotation), e.text, e.justification, e.attachment,
                e.boxWidth);
            break;
        case DrawingEntityKind::Block: {
            for (const auto& [a, b] : blockOutline(m_drawing, e))
                painter.drawLine(toScreen(a), toScreen(b));
            // Attributes stand where they were placed, justified as the other one-line texts are.
            for (const DrawingAttribute& attribute : e.attributes) {
                if (attribute.invisible || attribute.text.empty())
                    continue;
                // Horizontal codes 1 and 4 are both drawn centred; vertical code 3 hangs the text
                // from its top.
                const bool middle = attribute.horizontal == 1 || attribute.horizontal == 4;
                const TextJustification justification = middle ? TextJustification::Middle
                    : attribute.vertical == 3                 ? TextJustification::TopLeft
                                                              : TextJustification::Left;
                // A justified attribute uses its alignment point when it has one, otherwise its
                // insertion point.
                const DrawingPoint& at
                    = justification != TextJustification::Left && attribute.aligned ? *attribute.aligned : attribute.point;
                text(at, attribute.height, planAngle(attribute.normal, attribute.rotation),
                    attribute.text, justification, 0, 0.0);
            }
            break;
        }
        }
    }

    // A polyline in the making and the rubber band to the mouse.
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    // Consecutive preview points are joined with the dashed pen set above.
    const auto preview = m_processor.preview();
    for (std::size_t i = 1; i < preview.size(); ++i)
        painter.drawLine(toScreen(preview[i - 1]), toScreen(preview[i]));
    // Both the rubber band and the crosshair are drawn only once the mouse has been seen over the
    // canvas.
    if (asking() && m_mouse) {
        if (const auto from = base())
            painter.drawLine(toScreen(*from), *m_mouse);
        painter.setPen(QPen(QColor(0, 120, 215), 0));
        painter.drawLine(QPointF(0, m_mouse->y()), QPointF(width(), m_mouse->y()));
        painter.drawLine(QPointF(m_mouse->x(), 0), QPointF(m_mouse->x(), height()));
    }
}

void DrawingCanvas::wheelEvent(QWheelEvent* event)
{
    const QPointF at = event->position();
    const DrawingPoint before = toDrawing(at);
    // 120 units make one wheel notch, and each notch scales by 1.25, so one notch down divides the
    // scale by 1.25.
    const double steps = event->angleDelta().y() / 120.0;
    m_scale = std::clamp(m_scale * std::pow(1.25, steps), kMinScale, kMaxScale);
    // The point under the mouse stays where it is.
    const DrawingPoint after = toDrawing(at);
    // Moving the origin by the drift undoes the zoom's movement at the mouse, so the point under
    // the cursor stays put.
    m_origin += QPointF(before.x - after.x, before.y - after.y);
    update();
    event->accept();
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event)
{
    // Panning is checked first, so Shift with the left button never picks a point.
    const bool pan = event->button() == Qt::MiddleButton
        || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (pan) {
        m_panFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() == Qt::LeftButton && asking()) {
        const DrawingPoint p = toDrawing(event->position());
        emit pointPicked(p.x, p.y);
    }
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event)
{
    m_mouse = event->position();
    if (m_panFrom) {
        const QPointF shift = event->position() - *m_panFrom;
        // The pixel shift is divided by the scale with y negated; m_panFrom moves on each event,
        // so every shift is relative to the previous one.
        m_origin += QPointF(-shift.x() / m_scale, shift.y() / m_scale);
        m_panFrom = event->position();
    }
    const DrawingPoint p = toDrawing(event->position());
    emit cursorMoved(p.x, p.y);
    // Repaints on every move to keep the rubber band and crosshair on the mouse.
    update();
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing either the middle or the left button ends a pan, whichever started it; the cross
    // cursor comes back if a point is still being asked for.
    if (m_panFrom && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
        m_panFrom.reset();
        if (asking())
            setCursor(Qt::CrossCursor);
        else
            unsetCursor();
    }
}

} // namespace kzev
