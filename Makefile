# Two commands do all the set-up on a fresh Debian 12 or 13 machine:
#   make run    installs what is missing, builds and starts the program
#               (in a graphical session)
#   make test   installs what is missing, builds and runs every test

BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
# make test ASAN=no runs the tests of build/ alone, not those of build-asan/;
# CTEST_ARGS are handed to ctest in both (for example -R flow_test).
ASAN     ?= yes
CTEST_ARGS ?=

# What a newcomer reads is the packages, the build and the test summary:
# not a line each time make goes into a folder of the build.
MAKEFLAGS += --no-print-directory

# The Debian packages, one list for each need; make run installs the first
# alone, make test all three.
# Building and running the program (libxkbcommon-dev because Qt's CMake
# files look for the keyboard library and name it missing otherwise):
RUN_PACKAGES  := cmake make g++ pkg-config \
                 qt6-base-dev qt6-wayland libx11-dev libxcb1-dev libfontconfig-dev \
                 libxkbcommon-dev fonts-liberation2 fonts-dejavu-core
# What the tests add: the test framework, the X server and the two window
# managers of the end-to-end tests (openbox, and mutter, which handles frames
# otherwise), weston with XWayland (a Wayland desktop that hands the keyboard
# on late, and where the program also runs on Wayland alone) with what drives
# and reads them, the screen reader's side of accessibility, the install
# checks, and GTK's platform theme, whose dark colours the windows must not
# take.
TEST_PACKAGES := libgtest-dev \
                 xvfb xauth xdotool x11-utils \
                 openbox mutter weston xwayland \
                 at-spi2-core python3-pyatspi dbus qt6-gtk-platformtheme \
                 desktop-file-utils appstream file
# What the benchmarks add (their session bus is the tests' dbus).
BENCH_PACKAGES := libbenchmark-dev libxdamage-dev libxtst-dev valgrind
# What make test-debian13 adds: the tool that makes the Debian 13 root.
DEBIAN13_PACKAGES := debootstrap

PACKAGES := $(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES)
# The build folder of make run alone is configured without the tests, whose
# packages it has not installed; make test turns them on in it.
TESTS := ON
run: PACKAGES := $(RUN_PACKAGES)
run: TESTS := OFF

.PHONY: all deps configure build test run install clean sanitize fuzz bench test-debian13 \
        windows run-windows test-windows

all: build

# Installs the packages that are missing, as root or else through sudo; with
# neither, it names them and the command that installs them, and stops.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	[ -n "$$missing" ] || exit 0; \
	if [ "$$(id -u)" = 0 ]; then sudo=; \
	elif command -v sudo >/dev/null 2>&1; then sudo=sudo; \
	else \
	  echo "Missing Debian packages:$$missing" >&2; \
	  echo "Neither root nor sudo is at hand to install them. As root, run:" >&2; \
	  echo "  apt-get update && apt-get install -y --no-install-recommends$$missing" >&2; \
	  echo "then run make again." >&2; \
	  exit 1; \
	fi; \
	echo "Installing Debian packages:$$missing"; \
	echo "(a few minutes on a fresh system; apt-get's own report is shown only if it fails)"; \
	log=$$(mktemp); \
	if $$sudo apt-get -q update >"$$log" 2>&1 && \
	   $$sudo env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 install -y \
	     --no-install-recommends $$missing >>"$$log" 2>&1; then \
	  rm -f "$$log"; echo "Installed."; \
	else \
	  cat "$$log" >&2; rm -f "$$log"; echo "Installing the packages failed: apt-get's report is above." >&2; exit 1; \
	fi

configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD) -DKELTO_TESTS=$(TESTS); \
	elif [ $(TESTS) = ON ] && ! grep -qx 'KELTO_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD) -DKELTO_TESTS=ON; \
	fi

# Qt's tools that the build runs (rcc, the splash picture's decoder) warn
# of a locale that is not UTF-8, as a fresh system with no LANG has: the
# build gives them C.UTF-8 then.
BUILD_ENV := $(if $(filter UTF-8,$(shell locale charmap 2>/dev/null)),,env LC_ALL=C.UTF-8)

build: configure
	$(BUILD_ENV) cmake --build $(BUILD) -j $(JOBS)

# The tests of build/, then those of build-asan/; the last lines say how
# each build fared, so that a failure in the second does not hide that the
# first passed.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS) || \
	  { echo "make test: the tests of $(BUILD)/ FAILED (their report is above)"; exit 1; }
ifeq ($(ASAN),no)
	@echo "make test: the tests of $(BUILD)/ passed"
else
	@status=0; $(MAKE) sanitize || status=1; \
	echo "make test: the tests of $(BUILD)/ passed"; \
	if [ $$status = 0 ]; then \
	  echo "make test: the tests of $(ASAN_BUILD)/ (the sanitizer build) passed"; \
	else \
	  echo "make test: the sanitizer build in $(ASAN_BUILD)/ FAILED (its report is above)"; \
	fi; \
	exit $$status
endif

# Every test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own: any report of either fails the run. The leak
# suppressions (tests/lsan.supp) name only system libraries, never ours.
ASAN_BUILD ?= build-asan
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
sanitize: deps
	@[ -f $(ASAN_BUILD)/CMakeCache.txt ] || cmake -S . -B $(ASAN_BUILD) -DKELTO_SANITIZE=ON -DKELTO_TESTS=ON
	$(BUILD_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && env $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# Fuzzing with libFuzzer (clang, only here), in a folder of its own: each
# target runs for FUZZ_SECONDS. The inputs it finds go to
# build-fuzz/corpus/<target>; a crash is written to fuzz/crashes/<target>/,
# where make test replays it from then on once it is committed.
FUZZ_BUILD    ?= build-fuzz
FUZZ_SECONDS  ?= 60
FUZZ_PACKAGES := clang libclang-rt-dev
FUZZ_TARGETS  := sheet_sequence file_name
fuzz:
	@$(MAKE) deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DKELTO_FUZZ=ON -DKELTO_WITH_WINDOWS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t fuzz/crashes/$$t; \
	  echo "Fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  env $(SANITIZER_ENV) ./$(FUZZ_BUILD)/fuzz/fuzz_$$t $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t \
	    -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -artifact_prefix=fuzz/crashes/$$t/ -print_final_stats=1 || exit 1; \
	done

# The benchmarks, each printing its figures and its budgets, PASS or FAIL;
# the run fails when any budget does, after all have run.
STARTUP_RUNS ?= 25
bench: build
	@status=0; \
	./$(BUILD)/bench/sheet_bench || status=1; \
	echo; bench/startup.sh $(BUILD) $(STARTUP_RUNS) || status=1; \
	echo; ./$(BUILD)/bench/typing_bench || status=1; \
	echo; { $(MAKE) windows >/dev/null && bench/windows_size.sh $(WINDOWS_BUILD); } || status=1; \
	echo; bench/windows_startup.sh $(BUILD) $(WINDOWS_BUILD) || status=1; \
	exit $$status

# The program alone is built; it needs a graphical session (DISPLAY or
# WAYLAND_DISPLAY) and says so without one.
run: configure
	$(BUILD_ENV) cmake --build $(BUILD) -j $(JOBS) --target kelto
	./$(BUILD)/kelto

# Installs for one user by default; the program writes its application file
# beside itself, so the folder must be writable by whoever runs it.
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# make test as a new user on Debian 13 does it, in a fresh minimal root of
# that release (.ci/debian13, which says more): both builds' tests, with
# DEBIAN13_CTEST_ARGS handed to ctest there. Needs root.
DEBIAN13_CTEST_ARGS ?=
test-debian13:
	@$(MAKE) deps PACKAGES="$(DEBIAN13_PACKAGES)"
	.ci/debian13 make test JOBS=$(JOBS) CTEST_ARGS="$(DEBIAN13_CTEST_ARGS)"

# The Windows program, build-windows/kelto.exe: one statically linked file,
# built here with the mingw-w64 cross compiler (cmake/mingw-w64.cmake) and
# run under Wine, in a Wine prefix of the build's own (build-windows/wine,
# made once). make test-windows builds the tests of the application data
# and file and of the windows for Windows too and runs them under Wine, the
# windows' on an X server of their own (xvfb-run).
WINDOWS_BUILD    ?= build-windows
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine wine64 icoutils
WINDOWS_TESTS    := OFF
test-windows: WINDOWS_PACKAGES += googletest xvfb xauth xdotool
test-windows: WINDOWS_TESTS := ON
WINE_ENV := WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

windows:
	@$(MAKE) deps PACKAGES="$(WINDOWS_PACKAGES)"
	@if [ ! -f $(WINDOWS_BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKELTO_TESTS=$(WINDOWS_TESTS); \
	elif [ $(WINDOWS_TESTS) = ON ] && ! grep -qx 'KELTO_TESTS:BOOL=ON' $(WINDOWS_BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(WINDOWS_BUILD) -DKELTO_TESTS=ON; \
	fi
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@if [ ! -f $(WINDOWS_BUILD)/wine/system.reg ]; then \
	  echo "Making the Wine prefix $(WINDOWS_BUILD)/wine (once)"; \
	  env $(WINE_ENV) wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }; \
	fi
	@if [ -f $(WINDOWS_BUILD)/kelto.exe ]; then \
	  echo "$(WINDOWS_BUILD)/kelto.exe: $$(stat -c %s $(WINDOWS_BUILD)/kelto.exe) bytes"; \
	else \
	  echo "The Windows build makes no kelto.exe yet: only the application data and file are built for Windows."; \
	fi

# Under Wine on this display (DISPLAY), as a user on Windows starts it: the
# application file appears beside kelto.exe, in build-windows/.
run-windows: windows
	env $(WINE_ENV) wine $(WINDOWS_BUILD)/kelto.exe

test-windows: windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
