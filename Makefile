# Two entry points: `make run` builds and starts Kestrune, `make test` builds
# with the sanitizers and runs every test. Both install missing packages first.
# `make demo` starts Kestrune on the generated test backup, with no device.

BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-asan
JOBS           ?= $(shell nproc)

.PHONY: run test demo build build-asan deps clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/app/kestrune

demo: build
	scripts/demo $(BUILD_DIR)

build-asan: deps
	cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Asan
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: build-asan
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR)
