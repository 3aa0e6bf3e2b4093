# Every target does its own set-up: missing Debian packages are installed first.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE   := cmake -G Ninja -Wno-dev
RELEASE := $(BUILD)/release
ASAN    := $(BUILD)/sanitize

.PHONY: all setup setup-run run test dev format-check function-length sanitize fuzz bench clean

all: test

setup:
	@tools/setup-deps.sh

setup-run:
	@tools/setup-deps.sh run

# The profile that the Release builds optimise the engine with: an instrumented build of the
# engine alone typesets the formulas of the application's fixtures and the fuzzer's seeds, again
# whenever the engine, the training run or its formulas change.
PGO := $(BUILD)/pgo
PGO_PROFILE := $(abspath $(PGO))/profile
PGO_TRAINING := fixtures/large.md fixtures/chapter.md $(wildcard fuzz/corpus/*.tex)
PGO_INPUTS := $(shell find morva-* tools/pgo cmake -type f -not -path '*/tests/*') $(PGO_TRAINING)
PGO_USE := -DQUILLORA_PGO_USE=$(PGO_PROFILE)

$(PGO)/trained: $(PGO_INPUTS) | setup
	@$(CMAKE) -S . -B $(PGO) -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BUILD_APP=OFF \
	  -DQUILLORA_BUILD_TESTS=OFF -DQUILLORA_PGO_GENERATE=$(PGO_PROFILE) >/dev/null
	@cmake --build $(PGO) --target pgo_train
	@rm -rf $(PGO_PROFILE)
	@$(PGO)/tools/pgo/pgo_train $(PGO_TRAINING)
	@# Ninja does not know that the engine's optimised objects follow the profile: those built
	@# with the one just replaced are removed, so that the next build makes them again.
	@find $(RELEASE) $(BUILD)/bench -path '*/CMakeFiles/morva_*.dir/*.o' \
	  -not -path '*_tests.dir/*' -delete 2>/dev/null || true
	@touch $@

# The benchmark programs are built with the suite (not run), so that they keep compiling.
$(RELEASE)/build.ninja: CMakeLists.txt Makefile | setup
	@$(CMAKE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BUILD_BENCH=ON $(PGO_USE) >/dev/null

# Build (Release) and start the application.
run: setup-run $(PGO)/trained $(RELEASE)/build.ninja
	@cmake --build $(RELEASE) --target quillora-desk
	$(RELEASE)/src/quillora-desk

# Every C++ file of the tree must be as clang-format-14 writes it.
format-check: setup
	@git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format-14 --dry-run -Werror

# Lists the functions of our C++ sources over 80 lines (tests and generated data left out), and
# fails when there is any.
function-length: setup
	@tools/long-functions.py

# Check the formatting and the length of functions, then build and run the whole test suite.
test: setup format-check function-length $(PGO)/trained $(RELEASE)/build.ninja
	@cmake --build $(RELEASE)
	cd $(RELEASE) && ctest --output-on-failure -j$(JOBS)

# The suite from a developer build: each source compiled on its own with the common headers
# precompiled, so that touching one source rebuilds its library and test program in seconds.
DEV := $(BUILD)/dev
dev: setup
	@[ -f $(DEV)/build.ninja ] || $(CMAKE) -S . -B $(DEV) -DCMAKE_BUILD_TYPE=Release -DQUILLORA_UNITY_BUILD=OFF >/dev/null
	@cmake --build $(DEV)
	cd $(DEV) && ctest --output-on-failure -j$(JOBS)

# The test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: setup
	@$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DQUILLORA_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN)
	cd $(ASAN) && ASAN_OPTIONS=abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$(JOBS)

# Coverage-guided fuzzing of every fuzz target in turn, FUZZ_SECONDS (60) in all shared among
# them, each with FUZZ_JOBS workers (one per core), on inputs of up to 4 KiB: the TeX front end
# and layout, the Markdown blocks with the preview's lines, docs.json, and settings.json.
# libFuzzer's entropic scheduler stays off: weighing the rarity of every feature after every input
# took most of the time, and the plain scheduler runs some seven times as many inputs. The corpus
# found so far of each target is kept in $(FUZZ)/corpus-<target>.
FUZZ := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
FUZZ_TARGETS ?= parse markdown store settings
# Each target's share of FUZZ_SECONDS in percent, its seeds and its dictionary. The Markdown
# target is seeded with the fixtures too, cut at line ends into seeds of the inputs' size.
FUZZ_SHARE_parse := 50
FUZZ_SHARE_markdown := 20
FUZZ_SHARE_store := 20
FUZZ_SHARE_settings := 10
FUZZ_SEEDS_parse := fuzz/corpus
FUZZ_SEEDS_markdown := fuzz/seeds/markdown $(FUZZ)/seeds/fixtures
FUZZ_SEEDS_store := fuzz/seeds/store
FUZZ_SEEDS_settings := fuzz/seeds/settings
FUZZ_DICT_parse := fuzz/tex.dict
FUZZ_DICT_markdown := fuzz/markdown.dict
FUZZ_DICT_store := fuzz/docs.dict
FUZZ_DICT_settings := fuzz/docs.dict

# Qt's font machinery keeps what it allocated until exit, as the sanitised suite knows.
define fuzz_run
	@mkdir -p $(FUZZ)/corpus-$(1)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  $(FUZZ)/fuzz/fuzz_$(1) -fork=$(FUZZ_JOBS) -entropic=0 -max_len=4096 \
	  -max_total_time=$$(( $(FUZZ_SECONDS) * $(FUZZ_SHARE_$(1)) / 100 )) -timeout=10 \
	  -rss_limit_mb=2048 -print_final_stats=1 -dict=$(FUZZ_DICT_$(1)) \
	  -artifact_prefix=$(FUZZ)/$(1)- $(FUZZ)/corpus-$(1) $(FUZZ_SEEDS_$(1))

endef

fuzz: setup
	@$(CMAKE) -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORA_BUILD_APP=ON \
	  -DQUILLORA_BUILD_TESTS=OFF -DQUILLORA_BUILD_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@rm -rf $(FUZZ)/seeds/fixtures && mkdir -p $(FUZZ)/seeds/fixtures
	@for f in fixtures/*.md; do split -C 4000 "$$f" "$(FUZZ)/seeds/fixtures/$$(basename "$$f" .md)-"; done
	$(foreach target,$(FUZZ_TARGETS),$(call fuzz_run,$(target)))

bench: setup $(PGO)/trained
	@$(CMAKE) -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BUILD_BENCH=ON -DQUILLORA_BUILD_TESTS=OFF $(PGO_USE) >/dev/null
	@cmake --build $(BUILD)/bench
	@for b in $(BUILD)/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
