# Sourced by scripts/test and scripts/sanitize.
#
# print_skipped SUMMARY BUILD: lists the tests that skipped themselves in the
# last ctest run of BUILD, whose output is in the file SUMMARY, each with the
# message GoogleTest printed after "Skipped" (from ctest's own log).
print_skipped() {
  local summary="$1" log="$2/Testing/Temporary/LastTest.log"
  local names
  names="$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (Skipped)$/\1/p' "$summary")"
  if [ -z "$names" ]; then
    echo "Skipped tests: none"
    return
  fi
  echo "Skipped tests ($(printf '%s\n' "$names" | wc -l)):"
  printf '%s\n' "$names" | while IFS= read -r name; do
    local reason=""
    if [ -f "$log" ]; then
      # The lines between GoogleTest's "file:line: Skipped" and its
      # "[  SKIPPED ]" in the output of that test.
      reason="$(awk -v name="$name" '
        /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); current = ($0 == name); next }
        !current { next }
        /^<end of output>$/ { current = 0; next }
        /^\[  SKIPPED \]/ { taking = 0; next }
        taking { printf "%s%s", (n++ ? " " : ""), $0; next }
        /: Skipped$/ { taking = 1 }
      ' "$log")"
    fi
    echo "  $name: ${reason:-(no reason given)}"
  done
}
