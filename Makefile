# One command each on a fresh machine: `make run`, `make test`.
JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so every clone shares one cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
PRESET ?= default
BUILD_DIR := build/$(PRESET)
LOOPSTAGE := $(BUILD_DIR)/app/loopstage
RUN_ARGS ?=

.PHONY: deps deps-dev deps-playtest configure build run test playtest readme-pictures bench clean \
  format tidy sound-report

# What building, running and testing need; `deps-dev` adds the developer extras (clang for
# fuzzing, SDL_mixer for a benchmark, a virtual display for play-testing).
deps:
	@bash scripts/install-deps.sh

deps-dev:
	@bash scripts/install-deps.sh --dev

deps-playtest:
	@bash scripts/install-deps.sh --playtest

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

# A first session played in a real window on a virtual display (tools/playtest); screenshots,
# the game's log and a failed step's picture land in $(BUILD_DIR)/playtest, the note's
# pictures in $(BUILD_DIR)/playtest/note. `readme-pictures` also copies them to docs/images.
PLAYTEST_ARGS ?=
playtest: deps-playtest build
	@/usr/bin/python3 tools/playtest/playtest.py --binary $(LOOPSTAGE) \
	  --output $(BUILD_DIR)/playtest $(PLAYTEST_ARGS)

readme-pictures: PLAYTEST_ARGS += --refresh-readme
readme-pictures: playtest

# The extras first, so the configure step finds SDL_mixer for the mixer benchmark.
bench: deps-dev
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)
	@bash scripts/run-bench.sh $(BUILD_DIR)

# docs/SOUND.md: peaks, loudness, wrap and transition steps of the generated content played
# through the game's own mixer.
sound-report: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target soundreport content
	@$(BUILD_DIR)/tools/soundreport/soundreport --content $(BUILD_DIR)/content --out docs/SOUND.md

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# clang-tidy with the repo's .clang-tidy, warnings as errors, over the folders scripts/tidy.py
# names (TIDY_FOLDERS picks others); a file unchanged since it last passed is not checked again.
TIDY_FOLDERS ?=
tidy: configure
	@python3 scripts/tidy.py --build $(BUILD_DIR) --jobs $(JOBS) $(TIDY_FOLDERS)

clean:
	rm -rf build

# Every fuzz target in the clang `fuzz` preset, FUZZ_PARALLEL at a time, each for FUZZ_SECONDS
# (0: no limit) or FUZZ_RUNS executions (0: no limit), whichever ends first; FUZZ_MERGE=1
# minimises what they found into fuzz/corpus/. FUZZ_TARGETS picks targets (default: all);
# FUZZ_MAX_LEN caps the input size (0: libFuzzer's choice, from the corpus). FUZZ_JOBS libFuzzer
# workers share each target (FUZZ_RUNS is the target's total over them).
# Prints each target's executions and writes them to build/fuzz/summary.txt.
FUZZ_SECONDS ?= 180
FUZZ_RUNS ?= 0
FUZZ_PARALLEL ?= 2
FUZZ_MERGE ?= 0
FUZZ_MAX_LEN ?= 0
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?=
.PHONY: fuzz
fuzz: deps-dev
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_PARALLEL=$(FUZZ_PARALLEL) \
	  FUZZ_MERGE=$(FUZZ_MERGE) FUZZ_MAX_LEN=$(FUZZ_MAX_LEN) FUZZ_JOBS=$(FUZZ_JOBS) \
	  bash fuzz/run.sh build/fuzz $(FUZZ_TARGETS)

# SOAK_HOURS simulated hours of monkey play under AddressSanitizer + UBSan, split over
# SOAK_PARALLEL processes (seeds SOAK_SEED, SOAK_SEED+1, ...) at SOAK_FPS frames a second;
# hourly figures, logs and the table of runs (soak-summary.txt) in build/asan/soak/.
SOAK_HOURS ?= 24
SOAK_PARALLEL ?= 1
SOAK_SEED ?= 1
SOAK_FPS ?= 60
.PHONY: soak
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target monkey
	@SOAK_HOURS=$(SOAK_HOURS) SOAK_PARALLEL=$(SOAK_PARALLEL) SOAK_SEED=$(SOAK_SEED) SOAK_FPS=$(SOAK_FPS) \
	  bash tools/monkey/soak.sh build/asan
