# Each target installs what is missing, configures its own build folder and builds in parallel.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps run test bench fuzz asan tsan install package clean

all: test

deps:
	@scripts/install-deps

build/CMakeCache.txt: | deps
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

run: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS)
	@scripts/run-editor build

test: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCH=ON -DKV_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target kv_bench
	build-bench/bench/kv_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_GUI=OFF -DKV_SANITIZE=ON
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz/fuzz $(FUZZ_SECONDS)

asan: deps
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# The engine decodes pictures on several threads: its tests under ThreadSanitizer.
tsan: deps
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TSAN=ON -DKV_BUILD_GUI=OFF
	cmake --build build-tsan -j $(JOBS) --target test_engine
	build-tsan/tests/engine/test_engine

install: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS)
	cmake --install build --prefix $(PREFIX)

package: deps build/CMakeCache.txt
	cmake --build build -j $(JOBS)
	cd build && cpack
	@ls build/package/*.deb

clean:
	rm -rf build build-bench build-fuzz build-asan build-tsan
