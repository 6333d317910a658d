# make run   — installs missing packages, builds, generates Data, starts the game
# make test  — the same set-up, then every test through CTest
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
SOAK_DIR ?= build-soak
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)

.PHONY: run test setup build bench asan tsan soak tsan-play fuzz fuzz-run format clean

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
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizer/lsan.supp:print_suppressions=0 \
	    ctest --output-on-failure -j $(JOBS)

# The ThreadSanitizer build (Debug), made once; like the other sanitized builds it copies the Data
# folder the normal build generated.
TSAN_CONFIGURE = test -f $(TSAN_DIR)/build.ninja || cmake -S . -B $(TSAN_DIR) -G Ninja \
    -DVARKO_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=Debug -DVARKO_BUILD_BENCHMARKS=OFF \
    -DVARKO_DATA_FROM=$(CURDIR)/$(BUILD_DIR)/Data

# The threads that meet in the sound layer (main and audio), under ThreadSanitizer.
tsan: build
	@$(TSAN_CONFIGURE)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target KestoTests GameTests GameData
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	    -R '^(Mixer|SoundChannel|SoundWithoutDevice|SoundEndToEnd|GameSound)'

# make soak SOAK_PLAYS=100: stage plays in turn through all twelve stages in one process under
# AddressSanitizer and UndefinedBehaviorSanitizer with leak detection. Every play must leave the game's
# live memory blocks at their count before the first; any report ends the run with a failure. The
# sanitized game is optimised (a play takes about 40 s) and takes the Data folder the normal build
# generated, as generating it under the sanitizers takes many minutes.
SOAK_PLAYS ?= 100
soak: build
	@test -f $(SOAK_DIR)/build.ninja || cmake -S . -B $(SOAK_DIR) -G Ninja -DVARKO_SANITIZE=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARKO_BUILD_BENCHMARKS=OFF -DVARKO_BUILD_TESTS=OFF \
	    -DVARKO_DATA_FROM=$(CURDIR)/$(BUILD_DIR)/Data
	cmake --build $(SOAK_DIR) -j $(JOBS) --target VarkoDustmere
	cd $(SOAK_DIR) && ASAN_OPTIONS=detect_leaks=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizer/lsan.supp:print_suppressions=0 \
	    $(CURDIR)/tests/harness/run-test.sh --display ./VarkoDustmere --autoplay --warp 0 --seed 1 \
	    --soak $(SOAK_PLAYS) --unpaced --window 160x120

# A Shootout (shots, ricochets, missiles and music together) played by the real game under
# ThreadSanitizer: the main thread and the audio thread must never race. The software GL driver's
# own threads are not ours to judge (tools/sanitizer/tsan.supp). The race detector ends the program
# with status 66 when that driver is unloaded at exit, so the run is judged by what it printed: the
# stage line and no race report.
tsan-play: build
	@$(TSAN_CONFIGURE)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target VarkoDustmere
	cd $(TSAN_DIR) && TSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizer/tsan.supp \
	    $(CURDIR)/tests/harness/run-test.sh --display ./VarkoDustmere --autoplay --warp 1 --unpaced \
	    --window 160x120 > tsan-play.log 2>&1 || true
	@cat $(TSAN_DIR)/tsan-play.log
	@grep -q '^stage 1 shootout ' $(TSAN_DIR)/tsan-play.log
	@! grep -q 'WARNING: ThreadSanitizer' $(TSAN_DIR)/tsan-play.log

fuzz: setup
	@test -f $(FUZZ_DIR)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
	    -DVARKO_BUILD_FUZZERS=ON -DVARKO_BUILD_TESTS=OFF -DVARKO_BUILD_BENCHMARKS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	ctest --test-dir $(FUZZ_DIR)/fuzz --output-on-failure
	@if [ -d $(BUILD_DIR)/Data ]; then ./tools/fuzz/seed-corpus.py $(BUILD_DIR)/Data $(FUZZ_DIR)/seeds; fi

# make fuzz-run FUZZ_SECONDS=60: each target in turn on its committed seeds and, when `make` has
# generated the Data folder, the whole generated files; new finds go to $(FUZZ_DIR)/found/<target>.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = AiffFuzzer CodecFuzzer Km3dFuzzer PlayfieldFuzzer ResourceForkFuzzer
fuzz-run: fuzz
	@for t in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_DIR)/found/$$t $(FUZZ_DIR)/seeds/$$t; \
	    echo "== $$t"; \
	    found=$(CURDIR)/$(FUZZ_DIR)/found/$$t; \
	    $(FUZZ_DIR)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=2000000 -artifact_prefix=$$found/ \
	        $$found $(CURDIR)/fuzz/corpus/$$t $(CURDIR)/$(FUZZ_DIR)/seeds/$$t || exit 1; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(FUZZ_DIR)
