# What the whole-process benchmark scripts share: a run's seconds, a median,
# and paired runs. Sourced by bash scripts with $work (a scratch folder) and
# $runs (the number of pairs) set.

# Seconds of one run, to the microsecond from bash's own clock: GNU time
# gives hundredths, and at that grain runs of 30 to 100 ms, such as an index
# run over 2,000 files, round to ratios that are not there.
seconds() {
  local start="$EPOCHREALTIME"
  "$@" >/dev/null 2>&1 || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# pair NAME 'A' 'B' ['BEFORE_A' ['BEFORE_B']]: A and B in turn, the median
# of the A/B time ratios. BEFORE_A and BEFORE_B, when given, run before each
# A and each B and are not timed: the changes that A is to find, say, or the
# removal of the index that B then makes afresh.
pair() {
  local name="$1" a="$2" b="$3" before_a="${4:-}" before_b="${5:-}"
  # Warms the cache.
  [ -z "$before_a" ] || eval "$before_a" >/dev/null 2>&1 || true
  eval "$a" >/dev/null 2>&1 || true
  [ -z "$before_b" ] || eval "$before_b" >/dev/null 2>&1 || true
  eval "$b" >/dev/null 2>&1 || true
  : >"$work/ratios"
  for _ in $(seq "$runs"); do
    [ -z "$before_a" ] || eval "$before_a" >/dev/null 2>&1 || true
    at="$(seconds sh -c "$a")"
    [ -z "$before_b" ] || eval "$before_b" >/dev/null 2>&1 || true
    bt="$(seconds sh -c "$b")"
    echo "$at $bt" | awk '{ printf "%.3f\n", ($2 > 0 ? $1 / $2 : 0) }' >>"$work/ratios"
  done
  echo "$name: median ratio $(median <"$work/ratios") over $runs pairs"
}
