# The harness itself, expected to fail (WILL_FAIL): a wait that times out
# inside $(...) fails the run, and so do two pictures that cannot be read,
# although their two empty checksums would compare equal. If this scenario
# ever passes, a failure inside a command substitution has been lost.

e2e_wait_window App_Form >/dev/null
E2E_TIMEOUT=1
form=$(e2e_wait_window No_Such_Form)
e2e_log "went on after the wait for No_Such_Form timed out (form '$form')"
[ "$(e2e_sum 0 0 0 1 1)" = "$(e2e_sum 0 0 0 1 1)" ] &&
  e2e_log "went on after two pictures that cannot be read compared equal"
