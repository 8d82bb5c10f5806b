#!/usr/bin/python3
"""Times boolean queries over a file of verses with Xapian, the yardstick of
the search benchmarks.

Usage:
    /usr/bin/python3 testing/bench/yardsticks/xapiansearch.py VERSES QUERIES [RUNS]

VERSES   UTF-8 text, one verse per line; each line becomes one document, its
         words (split at white space, taken as they stand: no case folding,
         no stemming) indexed with their positions.
QUERIES  one query per line, its words split at white space:
             AND w1 w2 ...          documents holding every word
             PHRASE w1 w2 ...       documents holding the words in a row
             NEAR N w1 w2 ...       documents holding the words within a
                                    window of N positions, in any order
             OR w1 w2 ...           documents holding any of the words
             NOT w1 w2 ...          documents holding w1 and none of the
                                    other words
             WILDCARD prefix        documents holding a word that begins
                                    with the prefix (expanded as the query
                                    runs)
         Empty lines and lines starting with # are skipped.
RUNS     how many times each query runs (default 20); the median is printed.

The database is built in a temporary folder on disk (Xapian's default
backend) and removed afterwards. Each run asks for all matching documents
by their number, unranked (boolean weighting), as a boolean search does.

Output, one tab-separated line per query:
    query<TAB>documents matched<TAB>median milliseconds per run<TAB>median
    CPU milliseconds per run (the thread's own time)
preceded by the lines "# indexed N documents in S seconds" and
"# database of N bytes" (the files of the database folder).
"""

import os
import shutil
import sys
import tempfile
import time

import xapian

import yardstick


def build(verses_path, folder):
    database = xapian.WritableDatabase(folder, xapian.DB_CREATE_OR_OVERWRITE)
    with open(verses_path, encoding="utf-8") as verses:
        for line in verses:
            document = xapian.Document()
            for position, word in enumerate(line.split(), start=1):
                document.add_posting(word, position)
            database.add_document(document)
    database.commit()
    database.close()
    return xapian.Database(folder)


def parse(line):
    fields = line.split()
    kind = fields[0].upper()
    if kind == "AND":
        return xapian.Query(xapian.Query.OP_AND, fields[1:])
    if kind == "PHRASE":
        return xapian.Query(xapian.Query.OP_PHRASE, fields[1:], len(fields) - 1)
    if kind == "NEAR":
        return xapian.Query(xapian.Query.OP_NEAR, fields[2:], int(fields[1]))
    if kind == "OR":
        return xapian.Query(xapian.Query.OP_OR, fields[1:])
    if kind == "NOT":
        return xapian.Query(xapian.Query.OP_AND_NOT, xapian.Query(fields[1]),
                            xapian.Query(xapian.Query.OP_OR, fields[2:]))
    if kind == "WILDCARD":
        return xapian.Query(xapian.Query.OP_WILDCARD, fields[1], 0, xapian.Query.WILDCARD_LIMIT_ERROR,
                            xapian.Query.OP_SYNONYM)
    raise SystemExit(f"unknown query kind: {line}")


def folder_size(folder):
    return sum(entry.stat().st_size for entry in os.scandir(folder) if entry.is_file())


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 20
    folder = tempfile.mkdtemp(prefix="xapiansearch-")
    try:
        start = time.perf_counter()
        database = build(sys.argv[1], folder)
        documents = database.get_doccount()
        print(f"# indexed {documents} documents in {time.perf_counter() - start:.3f} seconds")
        print(f"# database of {folder_size(folder)} bytes")

        def run(query):
            enquire = xapian.Enquire(database)
            enquire.set_query(query)
            enquire.set_weighting_scheme(xapian.BoolWeight())
            enquire.set_docid_order(xapian.Enquire.ASCENDING)
            return enquire.get_mset(0, documents, documents).size()

        yardstick.time_queries(sys.argv[2], runs, parse, run)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
