list(APPEND KV_BENCH_DEPS kv::document kv::image)
