list(APPEND KV_CLI_DEPS kv::document kv::image kv::engine korvane_config_lib)
