// SPDX-License-Identifier: Apache-2.0
// What an in-process figure says about itself for the table that FigureMain prints at the end: the
// benchmark that is its floor, measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <string_view>

namespace lorvane::benchmarks {

// Names the floor of the running figure: the benchmark of that name (as Google Benchmark prints
// it, e.g. "Floor_ReadFileOnce/1048576"). Call it once, inside the benchmark function.
void CompareWithFloor(benchmark::State& state, std::string_view floorName);

}  // namespace lorvane::benchmarks
