set(KV_FUZZ_DEPS_skin_file kv::document ZLIB::ZLIB)
