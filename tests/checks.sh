# Sourced by the test scripts: fail records a failed check and goes on, so
# that one run reports them all; failures counts them.
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
