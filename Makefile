# One command each for the everyday jobs; CMake does the work.
#   make demo   build, then analyse the shipped demo example and show its report
#   make test   build, then run every test
#   make asan   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench  build and run the benchmarks
#   make validate  build, analyse the validation cases, write docs/validation.md
#   make python build the Python module into $(BUILD)/python
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO ?= examples/traced_anchored_english.dat

.PHONY: all build demo test asan bench validate python clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	mkdir -p $(BUILD)/demo
	$(BUILD)/kestra run $(DEMO) -o $(BUILD)/demo
	cat $(BUILD)/demo/$(basename $(notdir $(DEMO))).out

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

validate: build
	$(BUILD)/validation/kestra_validate $(CURDIR)

# The Python module in $(BUILD)/python (PYTHONPATH=$(BUILD)/python).
python:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target kestra_python

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKESTRA_BENCH=ON -DKESTRA_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/kestra_bench

clean:
	rm -rf $(BUILD) build-asan build-bench
