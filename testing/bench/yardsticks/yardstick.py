"""What the search yardsticks share: their query file and the timing of
each query, printed in the yardsticks' output form."""

import statistics
import time


def time_queries(queries_path, runs, parse, run):
    """Runs each query of the file `runs` times and prints a line
    query<TAB>matched<TAB>median milliseconds<TAB>median CPU milliseconds
    (the thread's own time, which other processes on a busy machine do
    not inflate); parse(line) makes the query once, untimed, and
    run(query) answers the number matched."""
    with open(queries_path, encoding="utf-8") as queries:
        lines = [q.strip() for q in queries if q.strip() and not q.startswith("#")]
    for line in lines:
        query = parse(line)
        times = []
        cpu_times = []
        matched = 0
        for _ in range(runs):
            start = time.perf_counter()
            cpu_start = time.thread_time()
            matched = run(query)
            cpu_times.append((time.thread_time() - cpu_start) * 1000.0)
            times.append((time.perf_counter() - start) * 1000.0)
        print(f"{line}\t{matched}\t{statistics.median(times):.3f}"
              f"\t{statistics.median(cpu_times):.4f}", flush=True)
