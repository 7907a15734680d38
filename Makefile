# Boxhaul: `make play` builds and starts the game, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
GAME_ARGS ?=

.PHONY: po format deps build play test asan bench soak clean fuzz fuzz-build scenes screens art art-check web web-deps web-serve web-test

deps:
	@bash scripts/deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/boxhaul $(GAME_ARGS)

test: build fuzz-build
	python3 scripts/check-floors
	bash scripts/check-format
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

# Rewrites every C++ file in the repo's .clang-format; `make test` fails on a file that differs.
format:
	bash scripts/check-format --fix

# libFuzzer targets for every data file (clang, ASan, UBSan), built apart from the game.
# `make fuzz` runs each for FUZZ_SECONDS; `make test` runs each for FUZZ_SMOKE_SECONDS.
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 240
FUZZ_SMOKE_SECONDS ?= 4
FUZZ_CMAKE_FLAGS ?=

$(FUZZ_BUILD)/build.ninja:
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 $(FUZZ_CMAKE_FLAGS)

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

asan: deps
	cmake -S . -B build-asan -G Ninja -DBOXHAUL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Every game played at random for SOAK_HOURS simulated hours under AddressSanitizer and
# UndefinedBehaviorSanitizer, with memory reported every half hour of game time.
SOAK_HOURS ?= 1
SOAK_SEED ?= 1
soak: deps
	cmake -S . -B build-soak -G Ninja -DBOXHAUL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-soak -j $(JOBS) --target boxhaul_soak
	ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ./build-soak/tools/boxhaul_soak --hours $(SOAK_HOURS) --seed $(SOAK_SEED)

bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@scripts/run-benchmarks $(BUILD)

# Screenshots of the town, the forest, a timed level, the tour and the garage, into
# $(BUILD)/screens (scripts/screens.sh; the scripts that reach them are in scripts/screens).
screens: build
	bash scripts/screens.sh $(BUILD)/boxhaul $(BUILD)/screens

# Refreshes po/boxhaul.pot from the code and the data files and merges it into every po/CODE.po;
# `make test` fails while the template is out of date (the ctest po.template_current).
po:
	bash scripts/po-update

# Writes every scene and prefab from its source (scripts/scenegen/build.py lists them).
scenes:
	python3 scripts/scenegen/build.py

# Writes every model (.glb under assets/models/) from its Blender script; art-check rebuilds them into
# a temporary folder and fails on any byte that differs from the committed files.
art:
	@bash scripts/art

art-check:
	@bash scripts/art --check

# The browser build: WebAssembly and WebGL 2, a folder any static file server can serve.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# The address web-serve listens on: 0.0.0.0 (or this machine's address) lets a phone on the same
# network in; the page's sensors and its offline copy need a secure context beyond localhost.
WEB_HOST ?= 127.0.0.1

web-deps:
	@bash scripts/web-deps

web: web-deps
	@WEB_BUILD=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/web-build

# Every e2e script in node and in headless Chromium, the unit tests under node, the picture
# check against the desktop build ($(BUILD)) and the two-visit persistence check.
web-test: build web
	@cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }
	@. scripts/web-env && cmake -S . -B $(WEB_BUILD) -DBOXHAUL_NATIVE_BINARY=$(abspath $(BUILD))/boxhaul > /dev/null \
	  && cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)

web-serve: web
	@python3 scripts/web-serve $(WEB_BUILD)/web $(WEB_PORT) $(WEB_HOST)

# Installs under PREFIX (DESTDIR is honoured): the game starts from any folder once installed.
# Only the game is built for it, not the tests and benchmarks; a build folder that belongs to
# another source tree (a copied checkout) is refused rather than installed from.
PREFIX ?= /usr/local
.PHONY: install
install: deps $(BUILD)/build.ninja
	@bash scripts/install/check-build-tree $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target boxhaul
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) build-asan build-soak $(WEB_BUILD) $(FUZZ_BUILD)
