# make run   installs what is missing, builds the program, starts it with a local sign-in provider
# make test  installs what is missing, builds with sanitizers, runs every test
# make bench prints the measured figures, one per line: NAME VALUE UNIT

JOBS ?= $(shell nproc)
SANITIZE_DIR := build/sanitize
RELEASE_DIR := build/release

.PHONY: setup build-test configure-release build-release build-program test test-cpp test-e2e check-format run bench format

setup:
	@scripts/setup.sh

build-test: setup
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

configure-release: setup
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build-release: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The program alone, without the test programs and benchmarks.
build-program: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target zelvora-desktop-free

test-cpp: build-test
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-e2e: build-test
	scripts/e2e.sh $(SANITIZE_DIR)

check-format: setup
	scripts/check_format.sh

test: check-format test-cpp test-e2e

run: build-program
	scripts/run.sh $(RELEASE_DIR)

bench: build-release
	scripts/bench.sh $(RELEASE_DIR)

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
	git ls-files '*.js' '*.mjs' | xargs npx --no-install prettier --write --log-level warn
