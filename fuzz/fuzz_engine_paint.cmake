set(KV_FUZZ_DEPS_engine_paint kv::engine kv::scenes)
