list(APPEND KV_CLI_DEPS kv::image)
