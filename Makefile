# The commands of the README: `make run`, `make test` and `make build`, and
# `make install` and `make uninstall` for the Debian package. Each installs
# the Debian packages it needs when any is missing.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

BUILD_PACKAGES := cmake make ninja-build g++ pkg-config qt6-base-dev \
	qt6-qpa-plugins libxcb1-dev libxcb-xfixes0-dev libwayland-dev libwayland-bin \
	fonts-dejavu-core librsvg2-bin libgtest-dev libbenchmark-dev clang \
	libclang-rt-dev
# The end-to-end tests run the program on a real X server against xclip and
# clipboard owners of their own (python3-xlib), in trayer's system tray, and
# on Wayland compositors with XWayland (sway, KWin, Weston, mutter;
# dbus-run-session for the last two) against wl-clipboard and Weston's demo
# clients (pgrep checks that nothing is left); the package tests build and
# check the Debian package; the browser tests lay converted text out in
# headless Chromium; the filter's memory is measured with time, and what a
# file edited in place keeps is read with acl's and attr's tools. The
# benchmarks, which make test builds, read real Polish prose from fortunes-pl.
TEST_PACKAGES := xvfb xauth xclip xdotool x11-utils openbox python3 python3-xlib \
	weston sway kwin-wayland mutter xwayland dbus-daemon wl-clipboard procps \
	qt6-wayland dpkg-dev file desktop-file-utils appstream lintian chromium \
	time acl attr trayer fortunes-pl
# cpack names the package's dependencies with dpkg-shlibdeps.
PACKAGING_PACKAGES := dpkg-dev file
PACKAGE_DIR := $(BUILD)/package
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: run test test-deps build package install uninstall deps

run: PACKAGES = $(BUILD_PACKAGES)
run: deps build
	$(BUILD)/lumvik

test: PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
test: deps build
	cd $(BUILD) && ctest --output-on-failure -j 4

# What `make test` installs, alone: dist/test-in-chroot.sh installs it with
# the network and then runs `make test` without.
test-deps: PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
test-deps: deps

# The build waits for the packages, also under make -j. Once configured, the
# build tree configures itself again when a CMakeLists.txt changes. Ninja
# compiles a target's sources while the libraries it links are still built.
build: PACKAGES = $(BUILD_PACKAGES)
build: deps
	[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# A fresh folder holds just the one package that apt installs.
package: PACKAGES = $(BUILD_PACKAGES) $(PACKAGING_PACKAGES)
package: deps build
	rm -rf $(PACKAGE_DIR)
	cd $(BUILD) && cpack -G DEB -B package

# apt, not dpkg, so that what the package depends on comes along.
install: package
	$(SUDO) apt-get install -y ./$(PACKAGE_DIR)/lumvik_*.deb

uninstall:
	$(SUDO) apt-get remove -y lumvik

deps:
	@./dist/install-packages.sh $(PACKAGES)
