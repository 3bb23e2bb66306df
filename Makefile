# Thin orchestration; the work is in scripts/.
.PHONY: run run-update test build deps clean

deps:
	@scripts/install-deps.sh

build: deps
	@scripts/build.sh

run: build
	@scripts/run.sh

run-update: build
	@scripts/run-update.sh

test: build
	@scripts/test.sh

clean:
	rm -rf build frontend/dist
