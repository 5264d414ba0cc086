list(APPEND KV_BENCH_DEPS kv::engine kv::document PNG::PNG)
