# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= 2

.PHONY: run test bench deps build db clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The delivered database beside the program, made only when it is absent.
db: build
	@test -f $(BUILD)/syslib/syslib.mdb || $(BUILD)/velmora-mkdb $(BUILD)/syslib/syslib.mdb

run: db
	$(BUILD)/velmora

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Release build, a fleet's ten years of records (kept in build-release/bench-data), one table.
bench: deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-release -j $(JOBS) --target velmora-bench
	build-release/velmora-bench build-release/bench-data

clean:
	rm -rf $(BUILD) build-release
