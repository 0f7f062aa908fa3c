# Quelt: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test test-sanitize bench format clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/quelt && ./quelt

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Qt-free core and its tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUELT_CORE_ONLY=ON -DQUELT_SANITIZE=ON
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Every benchmark runs; then the target fails when one failed or when a program's work
# is slower against its anchor than its goal allows (the `anchor-ratio` lines).
bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DQUELT_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	cd $(BUILD)-bench && rm -f bench.log && for b in bench/quelt_bench*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then { "$$b" || echo "bench-failed $$b"; } 2>&1 | tee -a bench.log; fi; done
	@awk '$$1 == "bench-failed" { print "failed: " $$2; bad = 1 } \
	  $$1 == "anchor-ratio" && $$3 + 0 > $$4 + 0 { print "above its goal: " $$2 " " $$3 " (goal " $$4 ")"; bad = 1 } \
	  END { exit bad }' $(BUILD)-bench/bench.log

# Formats every C++ file of the project by .clang-format.
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-bench
