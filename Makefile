# Quillon: the two commands a new machine needs are `make demo` and `make test`.

JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
TEST_DIR     := build/asan
VALGRIND_DIR := build/valgrind
BENCH_DIR    := build/release
FUZZ_DIR     := build/fuzz
PREFIX       ?= /usr/local

.PHONY: all deps test bench fuzz demo install format clean

all: test

deps:
	./scripts/install-deps

# Formatting and the layer list first (scripts/check-format, scripts/check-layers), then a
# debug build under AddressSanitizer and UndefinedBehaviorSanitizer with every test through
# ctest. Then the lifetime tests once more under valgrind, which sees inside Qt: valgrind cannot run sanitized programs, so they get a
# build of their own, without sanitizers.
test: deps
	./scripts/check-format
	./scripts/check-layers
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cmake -S . -B $(VALGRIND_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUILLON_VALGRIND=ON -DQUILLON_BENCH=OFF
	cmake --build $(VALGRIND_DIR) --target test_toolkit_lifetime test_timeline -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS)
	cd $(VALGRIND_DIR) && ctest --output-on-failure --timeout 900 -R UnderValgrind

# Optimised build; runs every benchmark.
bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DQUILLON_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@set -e; for b in $$(find $(BENCH_DIR)/bench -type f -name 'bench_*' -perm -u+x | sort); do \
		echo "== $$b"; $$b; done

# libFuzzer targets (clang), each run for FUZZ_SECONDS on its own corpus folder.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUILLON_FUZZ=ON -DQUILLON_TESTS=OFF -DQUILLON_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@set -e; for f in $$(find $(FUZZ_DIR)/fuzz -type f -name 'fuzz_*' -perm -u+x | sort); do \
		name=$$(basename $$f); corpus=$(FUZZ_DIR)/corpus/$$name; mkdir -p $$corpus; \
		seeds=$$(find fuzz -type d -name "seeds_$${name#fuzz_}" | head -n 1); \
		echo "== $$name ($(FUZZ_SECONDS) s)"; \
		$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$corpus $$seeds; done

# Optimised build of the program, run against the local service with its demo world (see
# scripts/demo): a window with a display, else an offscreen tour that writes pictures.
demo: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DQUILLON_BENCH=ON
	cmake --build $(BENCH_DIR) --target quillon -j $(JOBS)
	./scripts/demo $(BENCH_DIR)

# Optimised build of the program, installed into PREFIX with its images, default settings,
# desktop entry, metainfo, application icon and manual page.
install: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DQUILLON_BENCH=ON \
		-DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BENCH_DIR) --target quillon -j $(JOBS)
	cmake --install $(BENCH_DIR) --prefix $(PREFIX)

format:
	find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | xargs clang-format -i

clean:
	rm -rf build
