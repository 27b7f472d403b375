# The two commands of the README: `make run` and `make test`.
# SANITIZE=address (ASan + UBSan) or SANITIZE=thread (TSan) builds and tests in a folder of its own.
SANITIZE ?=
ifeq ($(SANITIZE),)
BUILD ?= build
else
BUILD ?= build-$(SANITIZE)
endif
CMAKE_FLAGS ?=
CMAKE_FLAGS += -DSPRIG_SANITIZE=$(SANITIZE)
ifdef CI
CMAKE_FLAGS += -DSPRIG_WERROR=ON
endif

.PHONY: deps configure build run test clean

# Plain `make` is `make run`, the README's first line.
.DEFAULT_GOAL := run

deps:
	@scripts/install-deps test

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DSPRIG_TESTS=ON

build: configure
	cmake --build $(BUILD)

# Each step of `make run` and `make test` says what it does before it starts, so that a first run
# of a few minutes (packages, the first build) never looks stuck. `make test` configures each
# time (a second or so), which adds the tests to a folder `make run` configured without them.
# Ninja numbers the build's own steps ([3/57] ...).

# Boots the first shut-down iPhone 14 of the user's device set (iossim makes one if there is
# none), installs and launches build/app/hello.app and saves its screen (`iossim run`). Headless
# it shuts down at once; with an X display that answers, the device stays in a window until that
# is closed.
# Only what running needs is installed and built: the app and iossim. A folder it configures
# leaves the tests out (SPRIG_TESTS=OFF), so that no package of theirs, there or missing, can
# stop it; `make test` configures the same folder again with them.
# (hello makes build/app/hello.app.)
RUN_TARGETS = hello iossim
SCREEN = $(BUILD)/screen.png
run:
	@echo "make run: [1/4] the packages for running (scripts/install-deps run)"
	@scripts/install-deps run
	@if [ -f $(BUILD)/build.ninja ]; then echo "make run: [2/4] $(BUILD)/ is configured"; \
	else echo "make run: [2/4] configuring $(BUILD)/ without the tests (cmake)"; \
	  cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DSPRIG_TESTS=OFF; fi
	@echo "make run: [3/4] building $(words $(RUN_TARGETS)) targets: $(RUN_TARGETS) (ninja)"
	@cmake --build $(BUILD) --target $(RUN_TARGETS)
	@if [ -n "$$DISPLAY" ] && xdpyinfo >/dev/null 2>&1; then \
	  echo "make run: [4/4] booting an iPhone 14 with hello.app in a window (iossim run --window)"; \
	  $(BUILD)/tools/iossim/iossim run --window --screenshot $(SCREEN); \
	else \
	  echo "make run: [4/4] booting an iPhone 14 with hello.app headless (iossim run)"; \
	  $(BUILD)/tools/iossim/iossim run --screenshot $(SCREEN) && \
	  echo "screen: $(abspath $(SCREEN))"; \
	fi

# A sanitizer report fails the run: in the test programs, and in the apps iossim starts (they get
# only IOSSIM_CHILD_* variables). Mesa is not instrumented: tests/tsan.supp names its frames.
SANITIZER_OPTIONS = halt_on_error=1:print_stacktrace=1
SANITIZER_ENV = ASAN_OPTIONS=$(SANITIZER_OPTIONS) UBSAN_OPTIONS=$(SANITIZER_OPTIONS) \
	TSAN_OPTIONS=$(SANITIZER_OPTIONS):suppressions=$(CURDIR)/tests/tsan.supp
TEST_ENV = $(SANITIZER_ENV) $(addprefix IOSSIM_CHILD_,$(SANITIZER_ENV))

test:
	@echo "make test: [1/4] the packages for testing and running (scripts/install-deps test)"
	@scripts/install-deps test
	@echo "make test: [2/4] configuring $(BUILD)/ (cmake)"
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DSPRIG_TESTS=ON
	@echo "make test: [3/4] building every target: the app, iossim, tests and benchmarks (ninja)"
	@cmake --build $(BUILD)
	@echo "make test: [4/4] running the tests (ctest)"
	@env $(TEST_ENV) ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j2 \
	  --output-junit Testing/last-run.xml; \
	  status=$$?; tests/skip-reasons $(BUILD)/Testing/last-run.xml; exit $$status

clean:
	rm -rf $(BUILD)
