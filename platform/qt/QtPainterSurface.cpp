/*
 * Draws on a QPainter for screen and print. The constructor keeps the painter's transform as a
 * base, and setPageUnits scales from it with y flipped, so callers give integer page units; text
 * is drawn under an identity transform, images under the base, and printed line batches in rounded
 * device dots, each putting the transform back afterwards. Pen, position, alignment and text
 * colour are kept here, and the black-lines switch is read whenever a line or text colour is
 * applied.
 */
#include "platform/qt/QtPainterSurface.h"

#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace kzev {

QColor toQColor(ColorRef colour)
{
    // Red is the low byte: 0x00123456 gives red 0x56, green 0x34, blue 0x12.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>((colour >> 16) & 0xFF));
}

QtPainterSurface::QtPainterSurface(QPainter& painter, bool printing)
    : m_painter(painter)
    , m_printing(printing)
    , m_base(painter.transform())
{
    m_painter.setBrush(Qt::NoBrush);
    selectPen(Pen {});
}

void QtPainterSurface::setPageUnits(double devicePixelsPerUnit)
{
    m_unitScale = devicePixelsPerUnit > 0.0 ? devicePixelsPerUnit : 1.0;
    // Built from m_base each time, so a second call replaces the scale rather than compounding it;
    // at 2.0, page point (100, 50) lands at base (200, -100).
    QTransform page = m_base;
    page.scale(m_unitScale, -m_unitScale);
    m_painter.setTransform(page);
    selectPen(m_pen);
}

void QtPainterSurface::selectFont(const QFont& font)
{
    m_painter.setFont(font);
}

void QtPainterSurface::selectPen(const Pen& pen)
{
    // Stored even for a pen that draws nothing, since lineTo and lines test m_pen.style rather
    // than the painter; setBlackLines affects only pens selected after it.
    m_pen = pen;
    if (pen.style == PenStyle::None) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen qpen(m_blackLines ? QColor(Qt::black) : toQColor(pen.colour));
    qpen.setStyle(pen.style == PenStyle::Dash ? Qt::DashLine : Qt::SolidLine);
    // Width 0 is the thinnest line the device can draw, whatever the scale.
    if (pen.width <= 0) {
        qpen.setWidth(0);
        qpen.setCosmetic(true);
    } else {
        // A positive width is in page units and scales with them: width 3 at 2.0 pixels per unit
        // strokes 6 pixels.
        qpen.setWidthF(pen.width);
    }
    m_painter.setPen(qpen);
}

void QtPainterSurface::selectBrush(std::optional<ColorRef> colour)
{
    if (colour)
        m_painter.setBrush(toQColor(*colour));
    else
        m_painter.setBrush(Qt::NoBrush);
}

void QtPainterSurface::clipTo(int left, int top, int right, int bottom)
{
    // Corners may come in either order; a QRect made from two points includes both, unlike ellipse
    // and frameRect.
    m_painter.setClipRect(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
        QPoint(std::max(left, right), std::max(top, bottom))));
}

void QtPainterSurface::clearClip()
{
    m_painter.setClipping(false);
}

std::optional<DeviceRect> QtPainterSurface::visibleBounds()
{
    const QPaintDevice* device = m_painter.device();
    if (!device)
        return std::nullopt;
    bool invertible = false;
    // The inverse carries the device's pixel rectangle back into the caller's units; a transform
    // that cannot be inverted gives no bounds.
    const QTransform toUnits = m_painter.combinedTransform().inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    QRectF shown = toUnits.mapRect(QRectF(0.0, 0.0, device->width(), device->height()));
    if (m_painter.hasClipping())
        shown = shown.intersected(m_painter.clipBoundingRect());
    // Rounding outwards keeps partly visible units: 10.2 to 99.6 becomes 10 to 100.
    return DeviceRect { static_cast<int>(std::floor(shown.left())), static_cast<int>(std::floor(shown.top())),
        static_cast<int>(std::ceil(shown.right())), static_cast<int>(std::ceil(shown.bottom())) };
}

void QtPainterSurface::moveTo(int x, int y)
{
    m_position = { x, y };
}

void QtPainterSurface::lineTo(int x, int y)
{
    if (m_pen.style != PenStyle::None)
        m_painter.drawLine(m_position.x, m_position.y, x, y);
    m_position = { x, y };
}

void QtPainterSurface::lines(const std::vector<LineSegment>& segments)
{
    if (segments.empty())
        return;
    // The position moves to the last segment's end even when nothing is drawn, as in lineTo.
    m_position = segments.back().to;
    if (m_pen.style == PenStyle::None)
        return;
    if (!m_printing) {
        std::vector<QLine> drawn;
        drawn.reserve(segments.size());
        for (const LineSegment& s : segments)
            drawn.emplace_back(s.from.x, s.from.y, s.to.x, s.to.y);
        m_painter.drawLines(drawn.data(), static_cast<int>(drawn.size()));
        return;
    }
    // A page engine writes each figure of a line in the page's units as a dozen digits, and holds the page until it
    // has compressed them all. In the device's own dots, whole, a figure takes a few; a dot is finer than ink shows.
    const QTransform world = m_painter.worldTransform();
    // Rounding to dots needs only scale and shift, with equal magnitude on both axes, as one pen
    // width must serve both directions; otherwise the points stay in page units.
    const bool inDots = world.type() <= QTransform::TxScale && std::fabs(world.m11()) == std::fabs(world.m22());
    const auto at = [&](const DevicePoint& p) {
        if (!inDots)
            return QPointF(p.x, p.y);
        // At scale 2, -2 with shift (50, 800), page point (10, 5) becomes dot (70, 790).
        const QPointF dot = world.map(QPointF(p.x, p.y));
        return QPointF(std::round(dot.x()), std::round(dot.y()));
    };
    QPen pen = m_painter.pen();
    if (inDots) {
        // A cosmetic width is already in dots; any other is scaled like the points.
        if (!pen.isCosmetic())
            pen.setWidthF(pen.widthF() * std::fabs(world.m11()));
        m_painter.save();
        m_painter.resetTransform();
    }
    if (m_pen.style != PenStyle::Solid) {
        // A dashed pen keeps its lines apart, each with its dashes from its start.
        std::vector<QLineF> drawn;
        drawn.reserve(segments.size());
        for (const LineSegment& s : segments)
            drawn.emplace_back(at(s.from), at(s.to));
        m_painter.setPen(pen);
        m_painter.drawLines(drawn.data(), static_cast<int>(drawn.size()));
    } else {
        // Every line given as a path and stroke of its own would be written so: one path strokes them alike in a
        // fraction of the time and bytes. A line that starts where the one before ended goes on from it, which
        // halves the figures of an outline; its corners are joined square, as two lines' square ends cover them.
        QPainterPath path;
        path.reserve(static_cast<int>(2 * segments.size()));
        const LineSegment* previous = nullptr;
        for (const LineSegment& s : segments) {
            // Segments (0,0)-(10,0), (10,0)-(10,10), (5,5)-(6,6) give move, line, line, then a
            // fresh move for the third.
            if (!previous || !(s.from == previous->to))
                path.moveTo(at(s.from));
            path.lineTo(at(s.to));
            previous = &s;
        }
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.strokePath(path, pen);
    }
    if (inDots)
        m_painter.restore();
}

void QtPainterSurface::polygon(const std::vector<DevicePoint>& points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const DevicePoint& p : points)
        polygon << QPoint(p.x, p.y);
    m_painter.drawPolygon(polygon);
}

void QtPainterSurface::ellipse(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: 0, 0, 10, 10 becomes QRect (0,0)-(9,9), ten units across.
    m_painter.drawEllipse(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
        QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
}

void QtPainterSurface::frameRect(int left, int top, int right, int bottom, ColorRef colour)
{
    // Both are put back afterwards, so the frame leaves the caller's pen, brush and m_pen as they
    // were.
    const QPen saved = m_painter.pen();
    const QBrush savedBrush = m_painter.brush();
    QPen frame(m_blackLines ? QColor(Qt::black) : toQColor(colour));
    frame.setWidth(0);
    frame.setCosmetic(true);
    m_painter.setPen(frame);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
        QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
    m_painter.setPen(saved);
    m_painter.setBrush(savedBrush);
}

void QtPainterSurface::textOut(int x, int y, const std::string& text)
{
    const QString qtext = QString::fromStdString(text);
    // Text is laid out in device pixels so that it stays upright on a page whose y grows upwards.
    const QTransform current = m_painter.transform();
    // The anchor goes to device pixels first, as the identity transform set below would read it as
    // pixels.
    const QPointF anchor = current.map(QPointF(x, y));
    const QFontMetrics metrics = m_painter.fontMetrics();
    double left = anchor.x();
    const int width = metrics.horizontalAdvance(qtext);
    // Centred text starts half its pixel width left of the anchor: 40 pixels wide at x 100 starts
    // at 80.
    switch (m_align & 6U) {
    case TextAlign::Center: left -= width / 2.0; break;
    case TextAlign::Right: left -= width; break;
    default: break;
    }
    // With no vertical bit set the anchor is the text's top, so the baseline lies one ascent lower
    // in device y.
    double baseline = anchor.y() + metrics.ascent();
    switch (m_align & 24U) {
    case TextAlign::Bottom: baseline = anchor.y() - metrics.descent(); break;
    case TextAlign::Baseline: baseline = anchor.y(); break;
    default: break;
    }
    const QPen saved = m_painter.pen();
    m_painter.setTransform(QTransform());
    m_painter.setPen(m_blackLines ? QColor(Qt::black) : toQColor(m_textColour));
    m_painter.drawText(QPointF(left, baseline), qtext);
    m_painter.setTransform(current);
    m_painter.setPen(saved);
}

RgbImage rgbImageOf(const QImage& picture)
{
    RgbImage image;
    if (picture.isNull())
        return image;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    image.width = rgb.width();
    image.height = rgb.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    // Row by row because QImage pads each scan line to a multiple of four bytes: width 5 holds 15
    // pixel bytes in a 16-byte line, while the result is packed.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(rgb.constScanLine(y), static_cast<std::size_t>(image.width) * 3,
            image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 3);
    return image;
}

void QtPainterSurface::drawImage(int left, int top, int width, int height, const RgbImage& image)
{
    if (!image.valid() || width <= 0 || height <= 0)
        return;
    const QImage picture(image.pixels.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888);
    const QTransform current = m_painter.transform();
    // The rectangle is in the painter's base coordinates, not page units, and the picture is
    // stretched to fill it.
    m_painter.setTransform(m_base);
    m_painter.drawImage(QRect(left, top, width, height), picture);
    m_painter.setTransform(current);
}

TextSize QtPainterSurface::textExtent(const std::string& text)
{
    const QFontMetrics metrics = m_painter.fontMetrics();
    // Pixel measures are divided by the page scale and rounded: 120 pixels at 2.0 per unit gives
    // 60.
    const double cx = metrics.horizontalAdvance(QString::fromStdString(text)) / m_unitScale;
    const double cy = metrics.height() / m_unitScale;
    return { static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)) };
}

} // namespace kzev
