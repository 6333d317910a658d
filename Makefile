# make run   — installs missing packages, builds, generates Data, starts the game
# make test  — the same set-up, then every test through CTest
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)

.PHONY: run test setup build bench asan tsan fuzz format clean

run: build
	cd $(BUILD_DIR) && ./VarkoDustmere

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

setup:
	@./tools/setup/install-packages.sh

build: setup
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

bench: build
	cd $(BUILD_DIR) && ./bench/Benchmarks

asan: setup
	@test -f $(ASAN_DIR)/build.ninja || cmake -S . -B $(ASAN_DIR) -G Ninja -DVARKO_SANITIZE=ON \
	    -DCMAKE_BUILD_TYPE=Debug -DVARKO_BUILD_BENCHMARKS=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# The threads that meet in the sound layer (main and audio), under ThreadSanitizer.
tsan: setup
	@test -f $(TSAN_DIR)/build.ninja || cmake -S . -B $(TSAN_DIR) -G Ninja -DVARKO_SANITIZE_THREAD=ON \
	    -DCMAKE_BUILD_TYPE=Debug -DVARKO_BUILD_BENCHMARKS=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS) --target KestoTests GameTests GameData
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	    -R '^(Mixer|SoundChannel|SoundWithoutDevice|SoundEndToEnd|GameSound)'

fuzz: setup
	@test -f $(FUZZ_DIR)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
	    -DVARKO_BUILD_FUZZERS=ON -DVARKO_BUILD_TESTS=OFF -DVARKO_BUILD_BENCHMARKS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(FUZZ_DIR)
