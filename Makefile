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

# Boots the default device headless, launches the app, saves its screen and shuts down.
run: build
	$(BUILD)/tools/iossim/iossim run --screenshot $(BUILD)/screen.png
	@echo "screen: $(abspath $(BUILD)/screen.png)"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

clean:
	rm -rf $(BUILD)
