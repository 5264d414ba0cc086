set(KV_FUZZ_DEPS_bmp kv::image)
