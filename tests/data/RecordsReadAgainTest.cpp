// A run reads the luminaire and lamp records again from the data folder it runs with: a record that changed there
// (the folder switched with the project open) gives every pass of the run, and every room, what the same project
// opened afresh over that folder gives; and reading them costs the window no wait.

#include "DataFolder.h"
#include "ShippedRun.h"

#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/CLuminaireLamp.h"
#include "model/CUndoData.h"
#include "model/RegularLayout.h"
#include "platform/CData.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "platform/Services.h"
#include "support/FakeServices.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace kzev::test {
namespace {

DataLocation locationOf(const std::filesystem::path& folder)
{
    return DataLocation { folder.string(), "ZEV-", "Excel 8.0" };
}

// Doubles the luminous flux of a lamp's record in its maker's workbook of the folder.
void doubleLampFlux(const std::filesystem::path& folder, std::int32_t database, std::int32_t record)
{
    CData data;
    ASSERT_EQ(data.Open(makerWorkbookPath(locationOf(folder), database), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(data.OpenTable("Lamps$", "", 0), 1);
    ASSERT_EQ(data.Find(10, "Věta=" + std::to_string(record), 0), 1);
    std::string flux;
    ASSERT_EQ(data.GetStringValue("SvTok", flux), 1);
    ASSERT_EQ(data.SetValue("SvTok", 2.0 * std::stod(flux)), 1);
    data.Close();
}

std::unique_ptr<CKzevDoc> opened(const std::filesystem::path& file)
{
    auto doc = std::make_unique<CKzevDoc>();
    EXPECT_TRUE(doc->OnOpenDocument(file));
    doc->m_saveBeforeCalc = 0;
    return doc;
}

CalcOutcome runRoomOver(CKzevDoc& doc, FakeServices& services, int room, const std::filesystem::path& folder)
{
    services.view.selected = room;
    return runOverDataFolder(doc, folder);
}

// The lamp record a room's first lamp system shows beside its figures, as the HTML report, the plan and the legend take it.
const CLamp& listedLamp(const CKzevDoc& doc, const CRoom& room)
{
    return doc.m_lamps.at(static_cast<std::size_t>(room.m_lampSystems.at(0).m_lampIndex));
}

void expectSameFigures(const CRoom& room, const CRoom& fresh)
{
    ASSERT_EQ(room.m_modes.size(), fresh.m_modes.size());
    for (std::size_t m = 0; m < room.m_modes.size(); ++m) {
        ASSERT_EQ(room.m_modes[m].m_surfaces.size(), fresh.m_modes[m].m_surfaces.size());
        for (std::size_t k = 0; k < room.m_modes[m].m_surfaces.size(); ++k)
            EXPECT_EQ(room.m_modes[m].m_surfaces[k].m_points, fresh.m_modes[m].m_surfaces[k].m_points)
                << room.m_modes[m].m_surfaces[k].m_name;
    }
    ASSERT_EQ(room.m_workSystems.size(), fresh.m_workSystems.size());
    for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
        EXPECT_EQ(room.m_workSystems[k].m_points, fresh.m_workSystems[k].m_points) << room.m_workSystems[k].m_name;
        EXPECT_EQ(room.m_workSystems[k].m_avg, fresh.m_workSystems[k].m_avg) << room.m_workSystems[k].m_name;
    }
}

// Every illuminance is linear in the lamp's flux: direct and reflected light both twice what they were.
void expectIlluminanceDoubled(const CRoom& room, const CRoom& before)
{
    for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
        const CWorkSystem& area = room.m_workSystems[k];
        const double mean = before.m_workSystems[k].m_avg[CWorkSystem::kSlotHorizontal];
        ASSERT_GT(mean, 0.0) << area.m_name;
        EXPECT_NEAR(area.m_avg[CWorkSystem::kSlotHorizontal], 2.0 * mean, 1e-9 * mean) << area.m_name;
        for (std::size_t p = 0; p < area.m_points.size(); ++p) {
            for (const int value : { CPointCalc::kDirectMaintained, CPointCalc::kReflectedMaintained }) {
                const double was = before.m_workSystems[k].m_points[p].value(value);
                EXPECT_NEAR(area.m_points[p].value(value), 2.0 * was, 1e-9 * std::max(was, 1.0))
                    << area.m_name << ", point " << p << ", value " << value;
            }
        }
    }
}

class RecordsReadAgain : public ::testing::Test {
protected:
    void SetUp() override { installProfileStore(std::make_unique<MemoryProfileStore>()); }
    FakeServices m_services;
    const ScratchFolder m_other { "kzev-doubled-flux" };
};

// The office computed, then the data folder switched to a copy whose lamp record gives twice the flux and computed
// again: the surfaces' reflected light was that of the old lamp, kept because the room itself had not changed.
TEST_F(RecordsReadAgain, ARunAfterTheFolderSwitchedGivesWhatTheProjectOpenedAfreshOverItGives)
{
    struct Case {
        const char* name;
        bool savedAndReopened;
    };
    for (const Case c : { Case { "the folder switched with the project open", false },
             Case { "the project saved, then opened again over the other folder", true } }) {
        SCOPED_TRACE(c.name);
        copyDataFolder(shippedData(), m_other.path());
        std::unique_ptr<CKzevDoc> doc;
        {
            const ScopedDataLocation shipped { locationOf(shippedData()) };
            doc = opened(shippedData() / "Vzor-kancelar.kzv");
            ASSERT_EQ(runRoomOver(*doc, m_services, 0, shippedData()), CalcOutcome::Completed);
        }
        const CRoom before = doc->m_rooms.at(0);
        const double flux = listedLamp(*doc, before).m_luminousFlux;
        doubleLampFlux(m_other.path(), before.m_lampSystems.at(0).m_lampDatabase,
            before.m_lampSystems.at(0).m_lampRecord);

        const ScopedDataLocation switched { locationOf(m_other.path()) };
        if (c.savedAndReopened) {
            const std::filesystem::path file = m_other.path() / "kancelar.kzv";
            ASSERT_TRUE(doc->OnSaveDocument(file));
            doc = opened(file);
        }
        ASSERT_EQ(runRoomOver(*doc, m_services, 0, m_other.path()), CalcOutcome::Completed);
        const std::unique_ptr<CKzevDoc> fresh = opened(shippedData() / "Vzor-kancelar.kzv");
        ASSERT_EQ(runRoomOver(*fresh, m_services, 0, m_other.path()), CalcOutcome::Completed);

        const CRoom& room = doc->m_rooms.at(0);
        ASSERT_TRUE(AreaResults::of(room, room.m_workSystems.at(0)).has_value());
        EXPECT_EQ(listedLamp(*doc, room).m_luminousFlux, 2.0 * flux);
        expectIlluminanceDoubled(room, before);
        expectSameFigures(room, fresh->m_rooms.at(0));
        EXPECT_TRUE(m_services.messageBox.shown.empty());
    }
}

// Two rooms lit by the same lamp record, both computed; the folder switched to one whose record gives twice the flux
// and the first room computed: the second room's figures, of the old record, stood as current beside the new one.
TEST_F(RecordsReadAgain, AnotherRoomsFiguresNeverStandBesideARecordTheyWereNotComputedWith)
{
    copyDataFolder(shippedData(), m_other.path());
    std::unique_ptr<CKzevDoc> doc;
    {
        const ScopedDataLocation shipped { locationOf(shippedData()) };
        doc = opened(shippedData() / "Vzor-kancelar.kzv");
        doc->m_rooms.push_back(doc->m_rooms.at(0));
        doc->m_rooms.back().m_name = "Kancelář 2";
        for (const int room : { 0, 1 })
            ASSERT_EQ(runRoomOver(*doc, m_services, room, shippedData()), CalcOutcome::Completed);
    }
    const CRoom before = doc->m_rooms.at(1);
    const double flux = listedLamp(*doc, before).m_luminousFlux;
    doubleLampFlux(m_other.path(), before.m_lampSystems.at(0).m_lampDatabase, before.m_lampSystems.at(0).m_lampRecord);
    const ScopedDataLocation switched { locationOf(m_other.path()) };

    // Right after the switch, before any run, each room's figures stand beside the record they were computed with.
    for (const CRoom& room : doc->m_rooms) {
        EXPECT_TRUE(AreaResults::of(room, room.m_workSystems.at(0)).has_value()) << room.m_name;
        EXPECT_EQ(listedLamp(*doc, room).m_luminousFlux, flux) << room.m_name;
    }

    ASSERT_EQ(runRoomOver(*doc, m_services, 0, m_other.path()), CalcOutcome::Completed);
    const CRoom& first = doc->m_rooms.at(0);
    const CRoom& second = doc->m_rooms.at(1);
    EXPECT_EQ(listedLamp(*doc, first).m_luminousFlux, 2.0 * flux);
    expectIlluminanceDoubled(first, before);
    // The second room shows the new record: its figures of the old one are current nowhere.
    EXPECT_EQ(listedLamp(*doc, second).m_luminousFlux, 2.0 * flux);
    EXPECT_EQ(second.m_lampSystems.at(0).m_lampFlux, 2.0 * flux);
    for (const CWorkSystem& area : second.m_workSystems)
        EXPECT_FALSE(AreaResults::of(second, area).has_value()) << area.m_name;

    // Computed, it gives the first room's figures.
    ASSERT_EQ(runRoomOver(*doc, m_services, 1, m_other.path()), CalcOutcome::Completed);
    expectSameFigures(doc->m_rooms.at(1), doc->m_rooms.at(0));
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

// The office run, its lamp system moved a step back to undo, the folder switched to one whose lamp record gives twice
// the flux and the room run, which replaces the record: "Zpět" gave the system the old record's flux and lamp text,
// and the legend kept a row of the record that was gone, which, chosen, gave a system the old flux as its own.
TEST_F(RecordsReadAgain, ARecordReplacedByARunIsReplacedInTheUndoStepsAndEveryLegendRow)
{
    copyDataFolder(shippedData(), m_other.path());
    std::unique_ptr<CKzevDoc> doc;
    {
        const ScopedDataLocation shipped { locationOf(shippedData()) };
        doc = opened(shippedData() / "Vzor-kancelar.kzv");
        ASSERT_EQ(runRoomOver(*doc, m_services, 0, shippedData()), CalcOutcome::Completed);
        ASSERT_EQ(doc->BuildLuminaireLegend(), 1);
    }
    CRoom& room = doc->m_rooms.at(0);
    const CLampSystem system = room.m_lampSystems.at(0);
    ASSERT_EQ(system.m_ownFlux, 0);
    const double flux = system.m_lampFlux;
    const auto identity = [&system](const CLuminaireLamp& row) {
        return row.m_lampDatabase == system.m_lampDatabase && row.m_lampRecord == system.m_lampRecord;
    };
    ASSERT_EQ(std::ranges::count_if(doc->m_usedLuminaires, identity), 1);
    const std::string legendName = "L1";
    std::ranges::find_if(doc->m_usedLuminaires, identity)->m_legendName = legendName;

    doc->PushUndo(room);
    room.m_lampSystems.at(0).m_origin.x += 0.5;
    layOutRegularLuminaires(room.m_lampSystems.at(0), room.m_modes.size());
    room.InvalidateResults();
    doubleLampFlux(m_other.path(), system.m_lampDatabase, system.m_lampRecord);
    const ScopedDataLocation switched { locationOf(m_other.path()) };
    ASSERT_EQ(runRoomOver(*doc, m_services, 0, m_other.path()), CalcOutcome::Completed);
    ASSERT_EQ(listedLamp(*doc, room).m_luminousFlux, 2.0 * flux);

    // The legend holds the record as it is now, in the row and under the name the old one had.
    ASSERT_EQ(std::ranges::count_if(doc->m_usedLuminaires, identity), 1);
    const CLuminaireLamp& row = *std::ranges::find_if(doc->m_usedLuminaires, identity);
    EXPECT_EQ(row.m_lampFlux, 2.0 * flux);
    EXPECT_EQ(row.m_legendName, legendName);
    EXPECT_GT(row.m_count, 0);
    EXPECT_NE(row.m_lampDescription, system.m_lampName);
    EXPECT_EQ(row.m_lampDescription, room.m_lampSystems.at(0).m_lampName);

    // "Zpět" gives back the system as it stood before the move, with the record as it is now.
    const CUndoData* step = doc->m_undo.stepBack();
    ASSERT_NE(step, nullptr);
    room.m_lampSystems = step->m_lampSystems;
    EXPECT_EQ(room.m_lampSystems.at(0).m_lampFlux, 2.0 * flux);
    EXPECT_EQ(room.m_lampSystems.at(0).m_lampName, row.m_lampDescription);
    ASSERT_EQ(doc->BuildLuminaireLegend(), 1);
    ASSERT_EQ(std::ranges::count_if(doc->m_usedLuminaires, identity), 1);
    EXPECT_EQ(std::ranges::find_if(doc->m_usedLuminaires, identity)->m_lampFlux, 2.0 * flux);
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

// Counts the opens of the makers' workbooks in a folder, as the system tells whoever watches the folder.
class WorkbookOpens {
public:
    explicit WorkbookOpens(const std::filesystem::path& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN), 0);
    }
    ~WorkbookOpens() { ::close(m_fd); }
    WorkbookOpens(const WorkbookOpens&) = delete;
    WorkbookOpens& operator=(const WorkbookOpens&) = delete;

    /** The opens since the last count. */
    int count()
    {
        const std::regex workbook("ZEV-[0-9]+\\.xls");
        int opens = 0;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t read = 0; (read = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < read;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::regex_match(event->name, workbook))
                    ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int m_fd;
};

// The hall run twice over a folder nothing changed in: each run opened the makers' workbooks and read every record of
// the room again. A record whose workbook is as it was read is taken as read, with the block prefix and legend name it
// took then; one whose workbook changed is read again.
TEST_F(RecordsReadAgain, ARunOpensNoWorkbookUnchangedSinceItsRecordsWereRead)
{
    copyDataFolder(shippedData(), m_other.path());
    const ScopedDataLocation over { locationOf(m_other.path()) };
    const std::unique_ptr<CKzevDoc> doc = opened(shippedData() / "Vzor-hala.kzv");
    ASSERT_EQ(runRoomOver(*doc, m_services, 0, m_other.path()), CalcOutcome::Completed);
    CRoom& room = doc->m_rooms.at(0);
    const CLampSystem& system = room.m_lampSystems.at(0);
    const CLuminaire& luminaire = doc->m_luminaires.at(static_cast<std::size_t>(system.m_luminaireIndex));
    const std::string block = luminaire.m_block;
    const double flux = listedLamp(*doc, room).m_luminousFlux;
    const CRoom before = room;

    WorkbookOpens opens(m_other.path());
    doc->m_blockPrefix = "JINY-";
    room.InvalidateResults();
    ASSERT_EQ(runRoomOver(*doc, m_services, 0, m_other.path()), CalcOutcome::Completed);
    EXPECT_EQ(opens.count(), 0);
    EXPECT_EQ(doc->m_luminaires.at(static_cast<std::size_t>(room.m_lampSystems.at(0).m_luminaireIndex)).m_block, block);
    expectSameFigures(room, before);

    doubleLampFlux(m_other.path(), system.m_lampDatabase, system.m_lampRecord);
    (void)opens.count();
    ASSERT_EQ(runRoomOver(*doc, m_services, 0, m_other.path()), CalcOutcome::Completed);
    EXPECT_GT(opens.count(), 0);
    EXPECT_EQ(listedLamp(*doc, room).m_luminousFlux, 2.0 * flux);
    EXPECT_EQ(room.m_lampSystems.at(0).m_lampFlux, 2.0 * flux);
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

// The luminaire records of the shipped makers' workbooks, as (database, record).
std::vector<std::pair<std::int32_t, std::int32_t>> shippedLuminaireRecords()
{
    std::vector<std::pair<std::int32_t, std::int32_t>> records;
    for (const std::int32_t database : { 1001, 1002 }) {
        CData data;
        EXPECT_EQ(data.Open(makerWorkbookPath(locationOf(shippedData()), database), "Excel 8.0", kOpenToRead, 0), 1);
        EXPECT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
        for (long row = 0; row < data.rowCount(); ++row) {
            std::string record;
            if (data.GetStringValue("Věta", record, row) && std::stoi(record) > 0)
                records.emplace_back(database, std::stoi(record));
        }
    }
    return records;
}

// The shipped hall lit by lamp systems of one luminaire each, in a grid under its ceiling, taking the shipped
// luminaire records in turn; every system keeps the general lighting's lamp, height and turn.
void lightBySystems(CRoom& hall, std::int32_t along, std::int32_t across)
{
    const std::vector<std::pair<std::int32_t, std::int32_t>> records = shippedLuminaireRecords();
    ASSERT_GE(records.size(), 10U);
    const CLampSystem general = hall.m_lampSystems.at(0);
    hall.m_lampSystems.clear();
    for (std::int32_t i = 0; i < along; ++i) {
        for (std::int32_t j = 0; j < across; ++j) {
            CLampSystem system = general;
            const auto& record = records[hall.m_lampSystems.size() % records.size()];
            system.m_name = std::to_string(hall.m_lampSystems.size() + 1);
            system.m_luminaireDatabase = record.first;
            system.m_luminaireRecord = record.second;
            system.m_origin = { (i + 0.5) * hall.m_length / along, (j + 0.5) * hall.m_width / across,
                general.m_origin.z };
            system.m_count1 = 1;
            system.m_count2 = 1;
            system.m_numberOfLuminaires = 1;
            layOutRegularLuminaires(system, hall.m_modes.size());
            hall.m_lampSystems.push_back(system);
        }
    }
    hall.InvalidateResults();
}

// The window's pump: notes how many lines the log held at each of its servings, and at the given serving (0: never)
// does what the stop button does.
class CountingPump final : public IMessagePump {
public:
    explicit CountingPump(const RecordingLog& log)
        : m_log(log)
    {
    }
    void pump() override { note(); }
    void serve() override { note(); }
    void note()
    {
        servedAtLine.push_back(m_log.calls.size());
        if (++served == stopAt)
            setStopRequested(true);
    }
    long served = 0;
    long stopAt = 0;
    std::vector<std::size_t> servedAtLine;

private:
    const RecordingLog& m_log;
};

// The hall lit by 200 lamp systems of one luminaire each: the records were digested for every mode and system, twice a
// run, table and all, and each workbook opened again whenever the next record's maker differed, on the window's thread
// without serving it: the window stood still for seconds and the stop went unanswered. Counted here in what the run
// does between two servings, whatever the machine's load; the wall clock's waits are bench_lamp_systems_run's.
TEST_F(RecordsReadAgain, AHallOfTwoHundredLampSystemsIsServedThroughTheRunAndStopsAtTheNextServing)
{
    const ScopedDataLocation shipped { locationOf(shippedData()) };
    const std::unique_ptr<CKzevDoc> doc = opened(shippedData() / "Vzor-hala.kzv");
    lightBySystems(doc->m_rooms.at(0), 20, 10);
    ASSERT_EQ(doc->m_rooms.at(0).m_lampSystems.size(), 200U);

    const auto run = [&](CountingPump& pump) {
        m_services.log.calls.clear();
        const ScopedServices scope(Services { &m_services.log, &m_services.progress, &m_services.messageBox, &pump,
            &m_services.view, &m_services.waitCursor });
        // Every run lays out and lights the surfaces anew, as the first one does.
        doc->m_rooms.at(0).m_surfacesUpToDate = 0;
        return runRoomOver(*doc, m_services, 0, shippedData());
    };
    CountingPump whole(m_services.log);
    ASSERT_EQ(run(whole), CalcOutcome::Completed);
    ASSERT_GT(whole.served, 8);
    // Each step of the passes, from one pass's line to the next, serves the window on its way.
    const std::vector<std::string>& calls = m_services.log.calls;
    std::vector<std::size_t> steps;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].starts_with("line:  Výpočet přímé složky") || calls[k].starts_with("line:  Odraz ")
            || calls[k].starts_with("line:Výpočet minimální"))
            steps.push_back(k);
    }
    ASSERT_GT(steps.size(), 4U);
    for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
        EXPECT_TRUE(std::ranges::any_of(whole.servedAtLine,
            [&](std::size_t lines) { return lines > steps[k] && lines <= steps[k + 1]; }))
            << "no serving from \"" << calls[steps[k]] << "\" to \"" << calls[steps[k + 1]] << "\"";
    }

    // The stop pressed from the first serving to the last is seen by the next.
    for (const long at : { 1L, whole.served / 4, whole.served / 2, 3 * whole.served / 4, whole.served - 2 }) {
        CountingPump pump(m_services.log);
        pump.stopAt = at;
        const CalcOutcome outcome = run(pump);
        // Pressed at the run's last servings, the stop may come after its last look, or after its end.
        if (at < whole.served - 2) {
            EXPECT_EQ(outcome, CalcOutcome::Stopped) << "pressed at serving " << at << " of " << whole.served;
        }
        if (pump.served < at) {
            EXPECT_EQ(outcome, CalcOutcome::Completed) << "ended before serving " << at;
            continue;
        }
        EXPECT_NE(outcome, CalcOutcome::Failed);
        EXPECT_LE(pump.served, at + 1) << "pressed at serving " << at << ", the run served the window "
                                       << pump.served - at << " times more";
        setStopRequested(false);
    }
}

} // namespace
} // namespace kzev::test
