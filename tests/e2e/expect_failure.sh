#!/usr/bin/env bash
# Runs a scenario that fails on purpose and passes only when the run failed
# as planted: expect_failure.sh MESSAGE COMMAND...
# COMMAND... is a run of run.sh; MESSAGE an extended regular expression that
# the first failure it reports must match whole. The run must end with
# status 1, and the scenario must have stopped at its failure: it may not log
# that it went on after it.
set -Eeuo pipefail
expected=$1
shift
output=$(mktemp)
trap 'rm -f "$output"' EXIT

status=0
"$@" >"$output" 2>&1 || status=$?
cat "$output"
# run.sh lists the failures under "NAME: FAILED:", two spaces in.
first=$(sed -n '/: FAILED:$/{n;s/^  //;p;q;}' "$output")
if [ "$status" != 1 ]; then
  echo "harness self-test FAILED: the run ended with status $status, not 1 for a failure it reported"
  exit 1
fi
if ! printf '%s\n' "$first" | grep -Eqx -- "$expected"; then
  echo "harness self-test FAILED: the first failure reported is '$first', not the planted one: '$expected'"
  exit 1
fi
if grep -q 'went on after' "$output"; then
  echo "harness self-test FAILED: the scenario went on after its planted failure"
  exit 1
fi
echo "harness self-test ok: the run failed with the planted '$first'"
