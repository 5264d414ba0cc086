list(APPEND KV_BENCH_DEPS kv::scenes kv::engine kv::document kv::image)
