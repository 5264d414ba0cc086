set(KV_FUZZ_DEPS_any kv::image)
