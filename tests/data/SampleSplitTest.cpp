// A lamp system split into columns or rows lights the room as the system did:
// every figure of the split room is the unsplit room's.

#include "DataFolder.h"

#include "calc/CalculationRun.h"
#include "model/CKzevDoc.h"
#include "model/LampSystemSplit.h"
#include "model/ProjectDeletion.h"
#include "model/RegularLayout.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kzev::test {
namespace {

using Change = std::function<void(CKzevDoc&)>;

/** Every figure of every point and every summary of the room's areas and calculation surfaces, in order. */
std::vector<double> everyFigure(const CRoom& room)
{
    std::vector<double> figures;
    const auto add = [&](const CWorkSystem& area) {
        for (const CPointCalc& p : area.m_points) {
            figures.insert(figures.end(), p.m_values.begin(), p.m_values.end());
            for (const std::vector<double>* list :
                { &p.m_ugrByDirection, &p.m_grByDirection, &p.m_reflectedByDirection })
                figures.insert(figures.end(), list->begin(), list->end());
        }
        for (const CWorkSystem::SummaryBlock* block : { &area.m_min, &area.m_max, &area.m_avg })
            figures.insert(figures.end(), block->begin(), block->end());
        figures.push_back(area.m_uniformity);
    };
    for (const CLampState& mode : room.m_modes) {
        for (const CWorkSystem& surface : mode.m_surfaces)
            add(surface);
    }
    for (const CWorkSystem& area : room.m_workSystems)
        add(area);
    return figures;
}

/** The office's one system laid with its first step along y (3 × 2 m) and its second along x (4 × 2 m). */
void stepFirstAlongY(CKzevDoc& doc)
{
    CLampSystem& s = doc.m_rooms.at(0).m_lampSystems.at(0);
    s.m_pitch1 = { 0.0, 2.0, 0.0 };
    s.m_count1 = 3;
    s.m_pitch2 = { 2.0, 0.0, 0.0 };
    s.m_count2 = 4;
    layOutRegularLuminaires(s, doc.m_rooms.at(0).m_modes.size());
}

/** Splits lamp system `index` of the first room and deletes the source, as the frame's command does. */
void split(CKzevDoc& doc, int index, SplitDirection direction)
{
    CRoom& room = doc.m_rooms.at(0);
    const LampSystemSplit parts = splitLampSystem(room, index, direction);
    ASSERT_TRUE(parts.refusal.empty()) << parts.refusal;
    ASSERT_FALSE(parts.parts.empty());
    room.m_lampSystems.insert(room.m_lampSystems.end(), parts.parts.begin(), parts.parts.end());
    ASSERT_TRUE(deleteLampSystem(doc, 0, index).deleted);
}

class SampleSplit : public ::testing::Test {
protected:
    void SetUp() override { installProfileStore(std::make_unique<MemoryProfileStore>()); }

    /** The sample, changed, with its first room calculated: its figures. */
    std::vector<double> figures(const std::string& sample, const Change& change)
    {
        CKzevDoc doc;
        doc.m_saveBeforeCalc = 0;
        EXPECT_TRUE(doc.OnOpenDocument(shippedData() / sample));
        change(doc);
        doc.m_rooms.at(0).InvalidateResults();
        LuminaireLists lists { doc.m_luminaires, doc.m_lamps, doc.m_blockPrefix, doc.m_legendKeys,
            doc.m_legendNames, doc.m_manufacturerNumbers, doc.m_manufacturerNames };
        CalculationRun run(doc, lists);
        run.m_dataFolder = shippedData();
        EXPECT_EQ(run.runRoom(0), CalcOutcome::Completed);
        return everyFigure(doc.m_rooms.at(0));
    }

    FakeServices m_fakes;
    const ScopedDataLocation m_location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
};

TEST_F(SampleSplit, EveryFigureOfASplitRoomIsTheUnsplitRoomsWhicheverWayTheStepsPoint)
{
    struct Case {
        const char* name;
        const char* sample;
        Change before;
        int system;
    };
    const Change asShipped = [](CKzevDoc&) {};
    // The hall's machine system has its first step along y and one luminaire across; the general
    // system is axis-parallel.
    const std::vector<Case> cases {
        { "hall, machines", "Vzor-hala.kzv", asShipped, 1 },
        { "hall, general lighting", "Vzor-hala.kzv", asShipped, 0 },
        { "office, first step along y", "Vzor-kancelar.kzv", stepFirstAlongY, 0 },
    };
    for (const Case& c : cases) {
        const std::vector<double> unsplit = figures(c.sample, c.before);
        ASSERT_GT(unsplit.size(), 1000u) << c.name;
        for (const auto& [direction, way] : { std::pair { SplitDirection::Columns, "columns" },
                 std::pair { SplitDirection::Rows, "rows" } }) {
            SCOPED_TRACE(std::string(c.name) + ", " + way);
            const std::vector<double> splitFigures = figures(c.sample, [&](CKzevDoc& doc) {
                c.before(doc);
                split(doc, c.system, direction);
            });
            ASSERT_EQ(splitFigures.size(), unsplit.size());
            std::size_t moved = 0;
            for (std::size_t k = 0; k < unsplit.size(); ++k) {
                const double scale = std::max(std::abs(unsplit[k]), std::abs(splitFigures[k]));
                if (std::abs(splitFigures[k] - unsplit[k]) > 1e-9 * scale + 1e-12 && moved++ < 5)
                    ADD_FAILURE() << "figure " << k << ": " << splitFigures[k] << " against " << unsplit[k];
            }
            EXPECT_EQ(moved, 0u) << "of " << unsplit.size() << " figures";
        }
    }
}

} // namespace
} // namespace kzev::test
