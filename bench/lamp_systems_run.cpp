// The shipped hall lit by N lamp systems of one luminaire each (the shipped
// makers' luminaire records in turn, in a grid under the ceiling), its first
// room run whole, surfaces anew, on every core, as the start button does. The
// pump stands for the window: wait_s is the longest time between two of its
// servings over an unstopped run; answer_s the longest time from the stop,
// pressed at a quarter, a half and three quarters of the run's servings, to the
// run's next serving or its return. These are the wall-clock bounds the
// records' test (RecordsReadAgainTest) counts in servings instead.
//
//   bench_lamp_systems_run --benchmark_filter=LampSystemsRun/200
#include "SampleProject.h"

#include "model/RegularLayout.h"
#include "platform/CData.h"
#include "platform/Services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

std::vector<std::pair<std::int32_t, std::int32_t>> shippedLuminaireRecords()
{
    const kzev::DataLocation location { kzev::bench::shippedData().string(), "ZEV-", "Excel 8.0" };
    std::vector<std::pair<std::int32_t, std::int32_t>> records;
    for (const std::int32_t database : { 1001, 1002 }) {
        CData data;
        if (data.Open(kzev::makerWorkbookPath(location, database), "Excel 8.0", kzev::kOpenToRead, 0) != 1
            || data.OpenTable("Luminaires$", "", 0) != 1)
            continue;
        for (long row = 0; row < data.rowCount(); ++row) {
            std::string record;
            if (data.GetStringValue("Věta", record, row) && std::stoi(record) > 0)
                records.emplace_back(database, std::stoi(record));
        }
    }
    return records;
}

// As the records' test lights the hall: a system a luminaire, each taking the next record.
void lightBySystems(CRoom& hall, std::int32_t along, std::int32_t across)
{
    const auto records = shippedLuminaireRecords();
    const CLampSystem general = hall.m_lampSystems.at(0);
    hall.m_lampSystems.clear();
    for (std::int32_t i = 0; i < along; ++i) {
        for (std::int32_t j = 0; j < across; ++j) {
            CLampSystem system = general;
            if (!records.empty()) {
                const auto& record = records[hall.m_lampSystems.size() % records.size()];
                system.m_luminaireDatabase = record.first;
                system.m_luminaireRecord = record.second;
            }
            system.m_name = std::to_string(hall.m_lampSystems.size() + 1);
            system.m_origin = { (i + 0.5) * hall.m_length / along, (j + 0.5) * hall.m_width / across,
                general.m_origin.z };
            system.m_count1 = 1;
            system.m_count2 = 1;
            system.m_numberOfLuminaires = 1;
            kzev::layOutRegularLuminaires(system, hall.m_modes.size());
            hall.m_lampSystems.push_back(system);
        }
    }
    hall.InvalidateResults();
}

class TimedPump final : public kzev::IMessagePump {
public:
    void pump() override { note(); }
    void serve() override { note(); }
    void note()
    {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, Seconds(now - last).count());
        if (served == stopAt)
            answer = Seconds(now - last).count();
        last = now;
        if (++served == stopAt)
            kzev::setStopRequested(true);
    }
    Clock::time_point last = Clock::now();
    double longest = 0.0;
    double answer = -1.0;
    long served = 0;
    long stopAt = 0;
};

void LampSystemsRun(benchmark::State& state)
{
    const auto systems = static_cast<std::int32_t>(state.range(0));
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    lightBySystems(sample.doc->m_rooms.at(0), std::max(systems / 10, 1), 10);
    const auto run = [&](TimedPump& pump) {
        const kzev::ScopedServices installed(kzev::Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });
        pump.last = Clock::now();
        const kzev::CalcOutcome outcome = sample.run(true);
        if (pump.answer < 0.0 && pump.stopAt > 0 && pump.served >= pump.stopAt)
            pump.answer = Seconds(Clock::now() - pump.last).count();
        pump.longest = std::max(pump.longest, Seconds(Clock::now() - pump.last).count());
        kzev::setStopRequested(false);
        return outcome;
    };
    double wait = 0.0;
    double answer = 0.0;
    long served = 0;
    for (auto _ : state) {
        TimedPump whole;
        const auto start = Clock::now();
        if (run(whole) != kzev::CalcOutcome::Completed)
            state.SkipWithError("the run did not complete");
        state.SetIterationTime(Seconds(Clock::now() - start).count());
        wait = whole.longest;
        served = whole.served;
        for (const long at : { served / 4, served / 2, 3 * served / 4 }) {
            TimedPump stopped;
            stopped.stopAt = std::max(at, 1L);
            (void)run(stopped);
            answer = std::max(answer, stopped.answer);
        }
    }
    state.counters["wait_s"] = wait;
    state.counters["answer_s"] = answer;
    state.counters["servings"] = static_cast<double>(served);
}

} // namespace

BENCHMARK(LampSystemsRun)->Arg(200)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
