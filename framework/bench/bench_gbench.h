/*
 * bench_gbench: runs the Google Benchmark cases of a timing program with the
 * usual console table and keeps every run, so that main can compare the
 * figures with their goals (bench_result.h) afterwards.
 */
#ifndef LMQ_BENCH_GBENCH_H
#define LMQ_BENCH_GBENCH_H

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

class BenchCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) kept.push_back(r);
        benchmark::ConsoleReporter::ReportRuns(runs);
    }
    /* The run of a case, named "function" or "function/args" (the median
       aggregate when repetitions were asked for, else the last run); null
       when it did not run or failed. */
    const Run* find(const std::string& name) const {
        const Run* plain = nullptr;
        for (const Run& r : kept) {
            std::string n = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            if (r.error_occurred || n != name) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") return &r;
            if (r.run_type == Run::RT_Iteration) plain = &r;
        }
        return plain;
    }
    std::vector<Run> kept;
};

/* Initialises Google Benchmark with the program's arguments and runs every
   registered case through the collector. */
inline void benchRunAll(int argc, char** argv, BenchCollector& collector) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
}

#endif
