// Loading all 30 tuning tables from their CSV files, as the game does on first access.
#include <benchmark/benchmark.h>

#include "data/data_tables.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

void BM_LoadAllTables(benchmark::State& state) {
  engine::log::set_quiet(true);
  engine::Resources::instance().clear_cache();
  std::size_t rows = 0;
  for (auto _ : state) {
    data::Load_Report report;
    data::cData_CSVTable tables = data::LoadData_CSVData(report);
    rows = tables.Scenario_Data.size() + tables.Weapon_Upgrade.size();
    benchmark::DoNotOptimize(tables);
    if (!report.Clean()) state.SkipWithError("shipped tables did not load cleanly");
  }
  state.counters["rows_sample"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
