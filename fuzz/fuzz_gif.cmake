set(KV_FUZZ_DEPS_gif kv::image)
