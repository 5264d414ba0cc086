set(KV_FUZZ_DEPS_base64 kv::upload)
