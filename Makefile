# The two commands of the README: `make run` and `make test`. Both install
# the Debian packages they need when any is missing, then configure and build.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

BUILD_PACKAGES := cmake make g++ qt6-base-dev qt6-qpa-plugins fonts-dejavu-core \
	librsvg2-bin libgtest-dev libbenchmark-dev clang libclang-rt-dev
# The end-to-end tests run the program on a real X server against xclip;
# the package tests build and check the Debian package.
TEST_PACKAGES := xvfb xauth xclip xdotool x11-utils openbox \
	dpkg-dev file desktop-file-utils appstream time

.PHONY: run test build deps

run: PACKAGES = $(BUILD_PACKAGES)
run: deps build
	$(BUILD)/lumvik

test: PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
test: deps build
	cd $(BUILD) && ctest --output-on-failure -j 4

# The build waits for the packages, also under make -j.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@./dist/install-packages.sh $(PACKAGES)
