// Whether two states of a lamp system light the room alike.

#include "calc/ModeLighting.h"
#include "model/CLampSystem.h"

#include <gtest/gtest.h>

namespace kzev {
namespace {

CLampSystem twoLuminaires(std::int32_t nonRegular)
{
    CLampSystem system;
    system.m_nonRegular = nonRegular;
    system.m_luminaires.resize(2);
    system.m_luminaires[0].m_position = { 1.0, 2.0, 3.0 };
    system.m_luminaires[1].m_position = { 4.0, 2.0, 3.0 };
    system.m_origin = system.m_luminaires[0].m_position;
    return system;
}

TEST(ModeLightingTest, ANonRegularSystemsCurrentLuminaireLightsNothingOfItself)
{
    struct Case {
        const char* name;
        std::int32_t nonRegular;
        void (*change)(CLampSystem&);
        bool alike;
    };
    const Case cases[] = {
        // The sheet takes the chosen row as the current luminaire: its place and turn.
        { "non-regular, second row chosen", 1,
            [](CLampSystem& s) {
                s.m_origin = s.m_luminaires[1].m_position;
                s.m_opticalAxis = { 0.0, 0.5, -1.0 };
                s.m_tilt = 30.0;
                s.m_selectedLuminaire = 1;
            },
            true },
        { "non-regular, a row moved", 1, [](CLampSystem& s) { s.m_luminaires[1].m_position.x = 5.0; }, false },
        // A regular system's origin places every luminaire.
        { "regular, origin moved", 0, [](CLampSystem& s) { s.m_origin.x = 1.5; }, false },
    };
    for (const Case& c : cases) {
        const CLampSystem before = twoLuminaires(c.nonRegular);
        CLampSystem after = before;
        c.change(after);
        EXPECT_EQ(lightsAlike(before, after), c.alike) << c.name;
    }
}

} // namespace
} // namespace kzev
