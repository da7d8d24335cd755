#pragma once

#include <benchmark/benchmark.h>

// The runs of a check benchmark: each check alone, 300 of them, so that the
// median is of single checks; against a server that waits 20 ms, then one
// that answers at once.
inline void SingleChecks(benchmark::internal::Benchmark* bench) {
    bench->Arg(20)->Arg(0)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
    bench->ArgName("server_delay_ms");
}
