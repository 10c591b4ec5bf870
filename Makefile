# make test: install what is missing, build with two jobs, run every test.
# make run:  install, build, start the editor on the demo project with a virtual sign.

BUILD ?= build
JOBS ?= 2
CMAKE_FLAGS ?=

.PHONY: all deps configure build test fuzz run sanitize format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The fuzz targets run briefly first (when clang is there), so ctest's summary comes last.
FUZZ_SECONDS ?= 5

test: build
	@scripts/run-fuzz $(FUZZ_SECONDS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@BUILD=$(BUILD) scripts/run-demo

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DLEDCAPTION_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

fuzz:
	@scripts/run-fuzz 60

format:
	@find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-fuzz build-asan
