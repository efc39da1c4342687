# Thin wrapper over CMake: a Release build in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test bench clean format format-check fuzz

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# With a display the game opens in a window; without one it runs headless and says so.
run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tovanis tov_assets
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD)/desktop/tovanis --window $(ARGS); \
	else \
	  echo "make run: no display, so the game runs headless"; \
	  ./$(BUILD)/desktop/tovanis $(ARGS); \
	fi

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)

# Long fuzz runs, outside `make test`: every target for FUZZ_SECONDS from a copy of its corpus.
FUZZ_SECONDS ?= 600
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOV_BENCH=OFF \
	  -DTOV_TESTS=OFF -DTOV_FUZZ=ON -DTOV_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/tests/fuzz/*_fuzz; do \
	  name=$$(basename $$f); work=$$(mktemp -d); \
	  [ -d tests/fuzz/corpus/$${name%_fuzz} ] && cp -r tests/fuzz/corpus/$${name%_fuzz}/. $$work/; \
	  echo "-- $$name for $(FUZZ_SECONDS)s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 $$work || exit 1; \
	  rm -rf $$work; \
	done

# Every C++ source we own; the formatter's settings are in .clang-format.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

format:
	@clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)
