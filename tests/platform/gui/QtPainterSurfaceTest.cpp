#include "platform/qt/QtPainterSurface.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <array>

using namespace kzev;

namespace {

// The columns that hold ink, leftmost and rightmost; -1 when the image is blank.
std::pair<int, int> inkedColumns(const QImage& image)
{
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return { left, right };
}

QImage blank()
{
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(QtPainterSurface, LinesUseTheSelectedPenAndMoveTheCurrentPosition)
{
    QImage image = blank();
    {
        QPainter painter(&image);
        QtPainterSurface surface(painter);
        surface.selectPen({ PenStyle::Solid, 1, rgb(255, 0, 0) });
        surface.moveTo(10, 10);
        surface.lineTo(50, 10);
        LineToRelative(surface, 0, 20);
        EXPECT_EQ(surface.currentPosition(), (DevicePoint { 50, 30 }));
    }
    EXPECT_EQ(image.pixelColor(30, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::white));
}

TEST(QtPainterSurface, CentredTextStandsAroundItsAnchor)
{
    QImage image = blank();
    {
        QPainter painter(&image);
        QtPainterSurface surface(painter);
        surface.setTextAlign(TextAlign::Center);
        surface.textOut(100, 20, "1250");
    }
    const auto [left, right] = inkedColumns(image);
    ASSERT_GE(left, 0);
    // Centred within the glyphs' side bearings.
    EXPECT_NEAR((left + right) / 2.0, 100.0, 3.0);

    QImage leftAligned = blank();
    {
        QPainter painter(&leftAligned);
        QtPainterSurface surface(painter);
        surface.textOut(100, 20, "1250");
    }
    EXPECT_GE(inkedColumns(leftAligned).first, 100);
}

// What the surface can show, in its own units: the window scrolled, a clip, a page whose y grows upwards.
TEST(QtPainterSurface, VisibleBoundsInTheSurfacesUnits)
{
    QImage image = blank();
    QPainter painter(&image);
    {
        // Scrolled as the view scrolls its plan.
        painter.translate(-300, -40);
        QtPainterSurface surface(painter);
        const DeviceRect scrolled = surface.visibleBounds().value();
        EXPECT_EQ((std::array { scrolled.left, scrolled.top, scrolled.right, scrolled.bottom }),
            (std::array { 300, 40, 500, 100 }));
        surface.clipTo(320, 50, 350, 70);
        const DeviceRect clipped = surface.visibleBounds().value();
        // The clip's corners are both inside it: a pixel's slack at the right and bottom.
        EXPECT_EQ(clipped.left, 320);
        EXPECT_EQ(clipped.top, 50);
        EXPECT_GE(clipped.right, 350);
        EXPECT_LE(clipped.right, 351);
        EXPECT_GE(clipped.bottom, 70);
        EXPECT_LE(clipped.bottom, 71);
        surface.clearClip();
    }
    painter.resetTransform();
    {
        // Two pixels a unit, y upwards from the top left corner.
        QtPainterSurface surface(painter);
        surface.setPageUnits(2.0);
        const DeviceRect page = surface.visibleBounds().value();
        EXPECT_EQ((std::array { page.left, page.top, page.right, page.bottom }), (std::array { 0, -30, 100, 0 }));
    }
}

// A page draws in its own units, y up: an outline of one pen lands where the units put it, its corners as full as
// the square ends of two lines meeting there, its dashes whole, and nothing of it past the clip.
TEST(QtPainterSurface, LinesOnAPageLandInItsUnitsWithSquareCornersAndStayInsideTheClip)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(0.0, 200.0);
        QtPainterSurface surface(painter, true);
        surface.setPageUnits(4.0);
        surface.clipTo(0, 0, 30, 50);
        // A square 10..40 units a side, 12 dots wide: its right side lies beyond the clip.
        surface.selectPen({ PenStyle::Solid, 3, rgb(0, 0, 0) });
        surface.lines({ { { 10, 10 }, { 40, 10 } }, { { 40, 10 }, { 40, 40 } }, { { 40, 40 }, { 10, 40 } },
            { { 10, 40 }, { 10, 10 } } });
        surface.selectPen({ PenStyle::Dash, 0, rgb(255, 0, 0) });
        surface.lines({ { { 2, 45 }, { 28, 45 } } });
    }
    const auto inked = [&](int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); };
    // The lower left corner at (40, 160) dots: its outer corner is inked as two square ends would ink it.
    EXPECT_TRUE(inked(35, 165));
    EXPECT_TRUE(inked(45, 165));
    EXPECT_TRUE(inked(35, 155));
    EXPECT_FALSE(inked(60, 140)); // inside the square
    EXPECT_FALSE(inked(30, 175)); // beyond the corner's reach
    EXPECT_TRUE(inked(100, 40));  // the top side, within the clip
    EXPECT_FALSE(inked(160, 100)); // the right side, past the clip
    EXPECT_FALSE(inked(125, 40));  // the top side, past the clip
    // The dashed line at y = 45 units (20 dots) is dashed: ink and gaps along it.
    int ink = 0;
    for (int x = 10; x < 110; ++x)
        ink += inked(x, 20) ? 1 : 0;
    EXPECT_GT(ink, 20);
    EXPECT_LT(ink, 90);
}
