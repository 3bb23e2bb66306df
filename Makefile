# Thin orchestration; the work is in scripts/.
.PHONY: run test build deps clean

deps:
	@scripts/install-deps.sh

build: deps
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

clean:
	rm -rf build frontend/dist
