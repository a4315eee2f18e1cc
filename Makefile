# The two commands a newcomer needs: `make run` and `make test`.
BUILD     ?= build
TYPE      ?= RelWithDebInfo
SANITIZE  ?=
WERROR    ?= OFF
TESTS     ?=
TARGETS   ?=
DEBUGINFO ?=
UNITY     ?= OFF
SHARDS    ?= OFF
CONCURRENCY_ONLY ?= OFF
JOBS      ?= $(shell nproc)
# What `make run` starts: the client (whose target draws its images first) and the sandbox.
RUN_TARGETS = zova zova-sandbox

# DEBUGINFO=-g1 keeps only line tables in a Debug build: sanitizer reports still name files and
# lines. UNITY=ON compiles each library in a few large batches of its files: several times less
# work for a whole build, more for one changed file (CI builds once). SHARDS=ON runs each test
# program as a few processes of many tests instead of one process per test; CONCURRENCY_ONLY=ON
# builds each test program from its files with concurrency suites only (cmake/ZovaTargets.cmake).
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) \
            -DZOVA_SANITIZE=$(SANITIZE) -DZOVA_WERROR=$(WERROR) -DZOVA_UNITY=$(UNITY) \
            -DZOVA_TEST_SHARDS=$(SHARDS) -DZOVA_CONCURRENCY_ONLY=$(CONCURRENCY_ONLY) \
            $(if $(DEBUGINFO),-DCMAKE_CXX_FLAGS_DEBUG=$(DEBUGINFO) -DCMAKE_C_FLAGS_DEBUG=$(DEBUGINFO))

.PHONY: deps configure build test run bench clean

deps:
	@./scripts/install-deps

configure: deps
	@$(CONFIGURE) > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS) $(if $(TARGETS),--target $(TARGETS))

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(if $(TESTS),-R '$(TESTS)')

# Builds only what it starts; `make test` and `make build` build everything.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	./scripts/run-demo $(BUILD)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_all
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

clean:
	rm -rf build build-*
