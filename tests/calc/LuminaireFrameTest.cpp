// The C angle of a direction out of a luminaire: the planes on the axes read
// as the table's planes, and a direction mirrored about the C0 plane reads the
// mirrored C, so that a room drawn mirrored reads the same intensities.

#include "calc/LuminaireFrame.h"
#include "model/COneLampSystem.h"

#include <gtest/gtest.h>

namespace kzev {
namespace {

COneLampSystem hanging()
{
    COneLampSystem luminaire;
    luminaire.m_opticalAxis = { 0.0, 0.0, -1.0 };
    luminaire.m_c0Axis = { 1.0, 0.0, 0.0 };
    return luminaire;
}

TEST(LuminaireFrame, ThePlanesOnTheAxesAreTheTablesPlanes)
{
    const LuminaireFrame frame(hanging());
    const struct {
        CVector direction;
        double c;
    } cases[] = {
        { { 1.0, 0.0, -1.0 }, 0.0 },
        { { 0.0, 1.0, -1.0 }, 90.0 },
        { { -1.0, 0.0, -1.0 }, 180.0 },
        { { 0.0, -1.0, -1.0 }, 270.0 },
        { { 1.0, 1.0, -2.0 }, 45.0 },
    };
    for (const auto& one : cases)
        EXPECT_NEAR(frame.anglesTowards(one.direction).c, one.c, 1e-12) << one.direction.x << ", " << one.direction.y;
}

TEST(LuminaireFrame, AMirroredDirectionReadsTheMirroredPlane)
{
    const LuminaireFrame frame(hanging());
    for (const double across : { 0.01, 0.3, 1.0, 7.0, 250.0 }) {
        for (const double along : { 1.0, 0.02, 40.0 }) {
            const double c = frame.anglesTowards({ along, across, -1.0 }).c;
            // Mirrored about the C0-C180 plane: C becomes 360 − C; about the C90-C270 plane: 180 − C.
            EXPECT_NEAR(c + frame.anglesTowards({ along, -across, -1.0 }).c, 360.0, 1e-12) << along << ", " << across;
            EXPECT_NEAR(c + frame.anglesTowards({ -along, across, -1.0 }).c, 180.0, 1e-12) << along << ", " << across;
        }
    }
}

} // namespace
} // namespace kzev
