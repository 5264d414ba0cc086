set(KV_FUZZ_DEPS_jpeg kv::image)
