set(KV_FUZZ_DEPS_engine kv::engine kv::scenes)
