list(APPEND KV_CLI_DEPS kv::document kv::image kv::engine)
