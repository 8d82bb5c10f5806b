#!/usr/bin/python3
"""Times boolean queries over a file of verses with SQLite's full-text index
(FTS5, in memory), a yardstick of the search benchmarks beside
xapiansearch.py, whose input and output it shares.

Usage:
    /usr/bin/python3 testing/bench/yardsticks/sqlitesearch.py VERSES QUERIES [RUNS]

VERSES   UTF-8 text, one verse per line; each line becomes one row (its
         rowid the line's number from 1) of a contentless FTS5 table with
         positions, tokenized by FTS5's default tokenizer.
QUERIES  one query per line, its words split at white space:
             AND w1 w2 ...          rows holding every word
             PHRASE w1 w2 ...       rows holding the words in a row
             OR w1 w2 ...           rows holding any of the words
             NOT w1 w2 ...          rows holding w1 and none of the others
             WILDCARD prefix        rows holding a word that begins with
                                    the prefix
         Empty lines and lines starting with # are skipped.
RUNS     how many times each query runs (default 20); the median is printed.

Each run fetches the rowids of every matching row, in rowid order.

Output, one tab-separated line per query:
    query<TAB>rows matched<TAB>median milliseconds per run<TAB>median CPU
    milliseconds per run (the thread's own time)
preceded by the lines "# indexed N documents in S seconds" and
"# database of N bytes" (the in-memory database's pages).
"""

import sqlite3
import sys
import time

import yardstick


def build(verses_path):
    database = sqlite3.connect(":memory:")
    database.execute("CREATE VIRTUAL TABLE verses USING fts5(text, content='')")
    with open(verses_path, encoding="utf-8") as verses:
        database.executemany(
            "INSERT INTO verses(rowid, text) VALUES (?, ?)",
            ((number, line.strip()) for number, line in enumerate(verses, start=1)))
    database.commit()
    return database


def quoted(word):
    return '"' + word.replace('"', '""') + '"'


def parse(line):
    fields = line.split()
    kind = fields[0].upper()
    words = fields[1:]
    if kind == "AND":
        return " AND ".join(quoted(w) for w in words)
    if kind == "PHRASE":
        return quoted(" ".join(words))
    if kind == "OR":
        return " OR ".join(quoted(w) for w in words)
    if kind == "NOT":
        return quoted(words[0]) + " NOT (" + " OR ".join(quoted(w) for w in words[1:]) + ")"
    if kind == "WILDCARD":
        return quoted(words[0]) + " *"
    raise SystemExit(f"unknown query kind: {line}")


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 20
    start = time.perf_counter()
    database = build(sys.argv[1])
    seconds = time.perf_counter() - start
    documents = database.execute("SELECT count(*) FROM verses_docsize").fetchone()[0]
    print(f"# indexed {documents} documents in {seconds:.3f} seconds")
    pages = database.execute("PRAGMA page_count").fetchone()[0]
    page_size = database.execute("PRAGMA page_size").fetchone()[0]
    print(f"# database of {pages * page_size} bytes")

    def run(query):
        return len(database.execute(
            "SELECT rowid FROM verses WHERE verses MATCH ? ORDER BY rowid", (query,)).fetchall())

    yardstick.time_queries(sys.argv[2], runs, parse, run)


if __name__ == "__main__":
    main()
