# One entry point: `make test` installs what is missing, builds and runs every test.
VENV      := .venv
PY        := $(VENV)/bin/python
JOBS      ?= $(shell nproc)
TEST_DIR  := build/test
BENCH_DIR := build/bench
FUZZ_DIR  := build/fuzz
DRIVER_DIR := build/drivers
export CCACHE_DIR ?= $(HOME)/.cache/ccache
# Paths inside the checkout hash as relative ones, so worktrees and clones share hits.
export CCACHE_BASEDIR ?= $(CURDIR)
# Debug builds would hash the build folder too; its path differs per checkout.
export CCACHE_NOHASHDIR ?= 1

.PHONY: test deps cpp-test py-test module drivers bench fuzz clean

test: deps cpp-test py-test

deps:
	@scripts/install-deps

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVMQ_TESTS=ON -DVMQ_SANITIZE=ON -DVMQ_MODULE=OFF

cpp-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

module: deps
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) $(PY) -m pip install -q --no-build-isolation .

# Test-only Python drivers of C++ components (not part of the shipped module).
drivers: deps
	cmake -S . -B $(DRIVER_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVMQ_TEST_DRIVERS=ON -DVMQ_MODULE=OFF
	cmake --build $(DRIVER_DIR) -j $(JOBS)

py-test: module drivers
	VMQ_DRIVERS_DIR=$(abspath $(DRIVER_DIR))/drivers $(PY) -m pytest -q tests/python

bench: module drivers
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVMQ_BENCH=ON -DVMQ_MODULE=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	VMQ_DRIVERS_DIR=$(abspath $(DRIVER_DIR))/drivers $(PY) bench/run.py --bin $(BENCH_DIR)/bench

# Builds the libFuzzer targets and runs each for FUZZ_SECONDS (0: build only),
# or only those named in FUZZ_TARGETS; see scripts/run-fuzzers for the seeds.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

fuzz: deps module
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVMQ_FUZZ=ON -DVMQ_MODULE=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build
