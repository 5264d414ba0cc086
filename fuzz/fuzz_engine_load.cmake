set(KV_FUZZ_DEPS_engine_load kv::engine kv::document)
