# What the whole-process benchmark scripts share: a run's seconds from GNU
# time, a median, and paired runs. Sourced with $work (a scratch folder) and
# $runs (the number of pairs) set.

# Seconds of one run, from GNU time.
seconds() {
  /usr/bin/time -f '%e' -o "$work/time" "$@" >/dev/null 2>&1 || true
  cat "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# pair NAME 'A' 'B': A and B in turn, the median of the A/B time ratios.
pair() {
  local name="$1" a="$2" b="$3"
  eval "$a" >/dev/null 2>&1 || true; eval "$b" >/dev/null 2>&1 || true  # warm the cache
  : >"$work/ratios"
  for _ in $(seq "$runs"); do
    at="$(seconds sh -c "$a")"
    bt="$(seconds sh -c "$b")"
    echo "$at $bt" | awk '{ printf "%.3f\n", ($2 > 0 ? $1 / $2 : 0) }' >>"$work/ratios"
  done
  echo "$name: median ratio $(median <"$work/ratios") over $runs pairs"
}

