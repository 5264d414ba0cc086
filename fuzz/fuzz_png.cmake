set(KV_FUZZ_DEPS_png kv::image)
