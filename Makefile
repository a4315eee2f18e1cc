# The two commands a newcomer needs: `make run` and `make test`.
BUILD    ?= build
TYPE     ?= RelWithDebInfo
SANITIZE ?=
WERROR   ?= OFF
TESTS    ?=
JOBS     ?= $(shell nproc)

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) \
            -DZOVA_SANITIZE=$(SANITIZE) -DZOVA_WERROR=$(WERROR)

.PHONY: deps configure build test run bench clean

deps:
	@./scripts/install-deps

configure: deps
	@$(CONFIGURE) > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(if $(TESTS),-R '$(TESTS)')

run: build
	./scripts/run-demo $(BUILD)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_all
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

clean:
	rm -rf build build-*
