list(APPEND KV_CLI_DEPS kv::engine kv::document kv::image)
list(APPEND KV_CLI_DEPS kv::scenes)
