list(APPEND KV_BENCH_DEPS kv::engine_gfx)
