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

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

# Boots the default device, launches the app and saves its screen. Headless it shuts down at
# once; with an X display that answers, the device stays in a window until that is closed.
HAVE_DISPLAY = $(shell [ -n "$$DISPLAY" ] && xdpyinfo >/dev/null 2>&1 && echo yes)
run: build
	$(BUILD)/tools/iossim/iossim run $(if $(HAVE_DISPLAY),--window )--screenshot $(BUILD)/screen.png
	@$(if $(HAVE_DISPLAY),:,echo "screen: $(abspath $(BUILD)/screen.png)")

# A sanitizer report fails the run: in the test programs, and in the apps iossim starts (they get
# only IOSSIM_CHILD_* variables). Mesa is not instrumented: tests/tsan.supp names its frames.
SANITIZER_OPTIONS = halt_on_error=1:print_stacktrace=1
SANITIZER_ENV = ASAN_OPTIONS=$(SANITIZER_OPTIONS) UBSAN_OPTIONS=$(SANITIZER_OPTIONS) \
	TSAN_OPTIONS=$(SANITIZER_OPTIONS):suppressions=$(CURDIR)/tests/tsan.supp
TEST_ENV = $(SANITIZER_ENV) $(addprefix IOSSIM_CHILD_,$(SANITIZER_ENV))

test: build
	env $(TEST_ENV) ctest --test-dir $(BUILD) --output-on-failure -j2

clean:
	rm -rf $(BUILD)
