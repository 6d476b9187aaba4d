# One command each on a fresh machine: `make run`, `make test`.
JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so every clone shares one cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
PRESET ?= default
BUILD_DIR := build/$(PRESET)
LOOPSTAGE := $(BUILD_DIR)/app/loopstage
RUN_ARGS ?=

.PHONY: deps configure build run test bench clean format

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# A window where there is a display; elsewhere a scripted headless demo that writes
# the mix as WAV and screenshots as PNG into ./demo-output.
run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target loopstage
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(LOOPSTAGE) $(RUN_ARGS); \
	else \
	  $(LOOPSTAGE) --headless --demo --output demo-output $(RUN_ARGS); \
	fi

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@bash scripts/run-bench.sh $(BUILD_DIR)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build

# Every fuzz target for FUZZ_SECONDS each (FUZZ_PARALLEL at a time) in the clang `fuzz`
# preset; FUZZ_MERGE=1 minimises what they found into fuzz/corpus/.
FUZZ_SECONDS ?= 180
FUZZ_PARALLEL ?= 2
.PHONY: fuzz
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_PARALLEL=$(FUZZ_PARALLEL) bash fuzz/run.sh build/fuzz
