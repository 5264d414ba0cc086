// Ratios between two benchmarks of the same run, printed after all benchmarks finish:
//   KV_BENCH_RATIO(png_vs_floor, "BM_DecodePng", "BM_DecodePngFloor", 1.15);
// compares the real time per iteration of the first name against the second.
#pragma once

#include <string>
#include <vector>

namespace kv::bench {

struct RatioSpec {
    std::string label;
    std::string numerator;
    std::string denominator;
    double target;
};

std::vector<RatioSpec>& Ratios();

struct RatioRegistrar {
    RatioRegistrar(std::string label, std::string num, std::string den, double target) {
        Ratios().push_back({std::move(label), std::move(num), std::move(den), target});
    }
};

}  // namespace kv::bench

#define KV_BENCH_RATIO(id, num, den, target) \
    static ::kv::bench::RatioRegistrar kv_bench_ratio_##id(#id, num, den, target)
