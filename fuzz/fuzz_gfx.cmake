set(KV_FUZZ_DEPS_gfx kv::engine_gfx)
