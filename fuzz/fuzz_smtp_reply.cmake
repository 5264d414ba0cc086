set(KV_FUZZ_DEPS_smtp_reply kv::upload)
