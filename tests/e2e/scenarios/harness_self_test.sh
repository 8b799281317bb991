# The harness's own test: one failure planted, named by E2E_PLANT, which
# must fail the run with its own message, first, and stop the scenario
# there (expect_failure.sh checks both). If a plant ever passes, or fails
# with another message, a failure of that kind can be lost.

planted=${E2E_PLANT:?E2E_PLANT names the failure to plant}
e2e_wait_window App_Form >/dev/null

case $planted in
value_fails)
  # A probe that fails.
  value=$(e2e_value "read a probe" false)
  ;;
value_empty)
  # A probe that prints nothing.
  value=$(e2e_value "read a probe" true)
  ;;
sums_compare)
  # Two pictures that cannot be read: their empty checksums compare equal.
  [ "$(e2e_sum 0 0 0 1 1)" = "$(e2e_sum 0 0 0 1 1)" ] && e2e_log "the two empty checksums compared equal"
  ;;
colours)
  [ "$(e2e_colours 0 0 0 1 1)" != 0 ] && e2e_log "the colours of no window were counted"
  ;;
window_id)
  [ "$(e2e_window_id 0)" != App_Form ] && e2e_log "a window with no name was named"
  ;;
geometry)
  e2e_geometry 0
  ;;
wait_in_substitution)
  # A wait that times out inside $(...).
  E2E_TIMEOUT=1
  value=$(e2e_wait_window No_Such_Form)
  ;;
xdotool_fails)
  # An xdotool that fails where it should press a key.
  mkdir "$E2E_WORK/failing-bin"
  printf '#!/bin/sh\nexit 1\n' >"$E2E_WORK/failing-bin/xdotool"
  chmod +x "$E2E_WORK/failing-bin/xdotool"
  PATH="$E2E_WORK/failing-bin:$PATH" e2e_key Tab
  ;;
bare_command)
  # A command that fails with nothing to check it.
  cp "$E2E_WORK/no-such-file" "$E2E_WORK/copy"
  ;;
command_in_substitution)
  # The same inside $(...), whose status the command around it drops.
  e2e_log "made: $(mkdir "$E2E_WORK/no-such-folder/inside")"
  ;;
unset_in_substitution)
  # An unset variable inside $(...), which ends that subshell alone.
  e2e_log "read: $(echo "$e2e_no_such_variable")"
  ;;
crash_at_exit)
  # The program ended by a crash while the scenario, which does not look at
  # its end, goes on to finish.
  kill -ABRT "$E2E_KELTO_PID"
  while kill -0 "$E2E_KELTO_PID" 2>/dev/null; do sleep 0.1; done
  ;;
sanitizer_report)
  # A report of the sanitizers in the program's output, as the sanitized
  # build writes it at the program's end.
  echo "==1==ERROR: LeakSanitizer: detected memory leaks" >>"$E2E_WORK/kelto.log"
  ;;
*)
  e2e_fail "unknown plant '$planted'"
  ;;
esac
case $planted in
crash_at_exit | sanitizer_report)
  # These fail where the harness looks at the program's end: at the cleanup.
  e2e_log "at the end of the scenario, the plant $planted" ;;
*)
  # What bash itself reports is read apart from the scenario (lib.sh's
  # e2e_sync_errors): by the time that is done, the plant has stopped it.
  e2e_sync_errors
  e2e_log "went on after the plant $planted" ;;
esac
