# SPDX-License-Identifier: MIT
# The two commands: `make run` and `make test`. Both install what is missing first.
#   make test SANITIZE=1   the same suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench             benchmarks (BENCH_QUICK=1 for a smaller fleet)
#   make fuzz              each fuzz target for FUZZ_SECONDS (clang, libFuzzer)
#   make monkey            random use of the whole program for MONKEY_SECONDS (SEED=n repeats a run)
BUILD_TYPE ?= RelWithDebInfo
# The compiler cache matches objects across checkouts in other folders.
export CCACHE_BASEDIR ?= $(abspath $(CURDIR)/..)
export CCACHE_NOHASHDIR ?= 1
JOBS ?= 2
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_EXTRA = -DVELMORA_SANITIZE=ON
export ASAN_OPTIONS = detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
else
BUILD ?= build
endif
FUZZ_SECONDS ?= 60
MONKEY_SECONDS ?= 60
FUZZERS = textspans cipherhex backgroundrecord numbers workbook versioninfo fuellog fuelimport

.PHONY: run test bench fuzz monkey package screenshots format deps build db clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The delivered database beside the program, made only when it is absent.
db: build
	@test -f $(BUILD)/syslib/syslib.mdb || $(BUILD)/velmora-mkdb $(BUILD)/syslib/syslib.mdb

run: db
	$(BUILD)/velmora

# Inside a throw-away PostgreSQL cluster (pg_virtualenv exports PGHOST, PGPORT, PGUSER, PGPASSWORD):
# the store tests run on SQLite and on the server. -t keeps the cluster in a temporary folder, as root too.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen pg_virtualenv -t ctest --output-on-failure -j $(JOBS)

# Release build, a fleet's ten years of records (kept in build-release/bench-data), one table. Inside
# a throw-away PostgreSQL cluster, for the copy of the whole log into the server.
bench: deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-release -j $(JOBS) --target velmora-bench
	pg_virtualenv -t build-release/velmora-bench build-release/bench-data

fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz-,$(FUZZERS))
	@for t in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$t fuzz/corpus/$$t; \
	  echo "fuzz-$$t for $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz-$$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t 2>&1 | tail -12 || exit 1; \
	done

# Random clicks, keys and texts over the demo database; stops on a crash, a sanitizer report or a
# hang and prints the seed and the last actions.
# LeakSanitizer's own thread walk crashes at the monkey's exit on a dynamic-TLS entry of the main
# thread (GCC 12's libsanitizer with glibc 2.36); leaks are looked for by `make test SANITIZE=1`.
monkey: build
	@cmake --build $(BUILD) --target velmora-monkey
	ASAN_OPTIONS=$${ASAN_OPTIONS:+$$ASAN_OPTIONS:}detect_leaks=0 \
	  $(BUILD)/velmora-monkey --seconds $(MONKEY_SECONDS) $(if $(SEED),--seed $(SEED))

# Pictures of every page and dialog on a demo database, under Xvfb, into docs/screenshots.
screenshots: build
	@scripts/install-deps screenshots
	@cmake --build $(BUILD) --target velmora-screenshots
	xvfb-run -a -s "-screen 0 1280x800x24" $(BUILD)/velmora-screenshots docs/screenshots

# The house style (.clang-format) on every source file.
format:
	@scripts/install-deps format
	find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# A Debian package of the program (build/velmora_*.deb).
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build build-asan build-release build-fuzz
