// Prints, as JSON, the code-point ranges of the General_Category, Bidi_Class
// and Block values of the Unicode 6.0 data package whose folder is given, so
// that tools/gen_unicode.py can read them: {"<property>": {"<value>":
// [[first, last], ...]}}, last inclusive, limited to the Basic Multilingual
// Plane.
//
// Usage: node readsets.mjs <folder of @unicode/unicode-6.0.0>

import { readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const PROPERTIES = ['General_Category', 'Bidi_Class', 'Block'];
const BMP_LAST = 0xffff;

async function readProperty(folder, property) {
  const values = {};
  const entries = readdirSync(join(folder, property), { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name)
    .sort();
  for (const value of entries) {
    const url = pathToFileURL(join(folder, property, value, 'ranges.mjs'));
    const { default: ranges } = await import(url.href);
    values[value] = ranges
      .filter((range) => range.begin <= BMP_LAST)
      .map((range) => [range.begin, Math.min(range.end - 1, BMP_LAST)]);
  }
  return values;
}

const folder = process.argv[2];
if (!folder) {
  process.stderr.write('usage: node readsets.mjs <folder of @unicode/unicode-6.0.0>\n');
  process.exit(2);
}
const result = {};
for (const property of PROPERTIES) {
  result[property] = await readProperty(resolve(folder), property);
}
process.stdout.write(JSON.stringify(result) + '\n');
