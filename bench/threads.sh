#!/usr/bin/env bash
# Samples a running process once a second, per thread: processor time (from schedstat, in
# nanoseconds) and context switches in that second. A burst shows as one line far above the
# others, with the thread that made it.
#   bash bench/threads.sh PID [SECONDS]        (default 60)
# Prints: second, thread id, thread name, milliseconds of processor time, switches.
set -euo pipefail
pid=$1
seconds=${2:-60}

sample() {
    for task in /proc/"$pid"/task/*; do
        [ -r "$task/schedstat" ] || continue
        local tid name ns switches
        tid=${task##*/}
        name=$(tr ' ' '_' < "$task/comm")
        ns=$(cut -d' ' -f1 < "$task/schedstat")
        switches=$(awk '/ctxt_switches/ {n += $2} END {print n}' "$task/status")
        echo "$tid $name $ns $switches"
    done 2> /dev/null
}

previous=$(sample)

for ((second = 1; second <= seconds; second++)); do
    sleep 1
    [ -d /proc/"$pid" ] || break
    current=$(sample)
    # Threads that began within the second count from zero.
    awk -v s="$second" 'NR == FNR {ns[$1] = $3; sw[$1] = $4; next}
        { d = ($3 - ns[$1]) / 1e6; w = $4 - sw[$1]
          if (d >= 0.05 || w > 0) printf "%4d %7d %-20s %8.2f ms %5d switches\n", s, $1, $2, d, w }' \
        <(echo "$previous") <(echo "$current")
    previous=$current
done
