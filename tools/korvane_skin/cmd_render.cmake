list(APPEND KV_CLI_DEPS kv::engine kv::document kv::image)
