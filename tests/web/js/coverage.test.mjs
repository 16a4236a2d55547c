// The page's coverage module under Node: the compact coverage format read
// back from bodies made here (as docs/output-formats.md describes them), in
// pieces of any size, and the grid cell under a point.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { CoverageStreamReader, decodeCoverage, gridBounds, cellAt } from '../../../web/js/coverage.js';

const PATHS = ['short', 'long'];
const HOURS = 24;

// The server's two default layers, as its header describes them.
const LAYERS = [
  { name: 'fieldStrengthDb', unit: 'dB above 1 uV/m', planes: ['path', 'hour', 'frequency'], bytesPerCode: 1,
    noValueCode: 0, firstCode: 1, lastCode: 79, firstValue: -40, codesPerUnit: 1 },
  { name: 'mufMhz', unit: 'MHz', planes: ['path', 'hour'], bytesPerCode: 2,
    noValueCode: null, firstCode: 0, lastCode: 65535, firstValue: 0, codesPerUnit: 10 },
];

const u32 = (n) => { const b = new Uint8Array(4); new DataView(b.buffer).setUint32(0, n, true); return b; };
const join = (parts) => {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
};
const record = (firstPoint, pointCount, payload) =>
  join([u32(8 + payload.length), u32(firstPoint), u32(pointCount), payload]);
const closingRecord = (object) => record(0, 0, new TextEncoder().encode(JSON.stringify(object)));

// A compact body: the header, blocks of blockSize points (each layer, each
// plane [path][hour][frequency], the points' codes as differences from the
// point before, the first from 0), the closing record. code(name, path,
// hour, freq, cell) gives each code (freq null for a per-hour layer).
function compactBody({ rowLatDeg, colLongDeg, frequenciesMhz, code, blockSize = 3, version = 1,
  format = 'ionhop-coverage-compact', closing = { complete: true } }) {
  const rows = rowLatDeg.length, cols = colLongDeg.length, cells = rows * cols;
  const freqs = frequenciesMhz.length;
  const header = new TextEncoder().encode(JSON.stringify({
    format, version, grid: { rows, cols, rowLatDeg, colLongDeg }, frequenciesMhz, paths: PATHS, hours: HOURS, layers: LAYERS }));
  const parts = [u32(header.length), header];
  for (let first = 0; first < cells; first += blockSize) {
    const count = Math.min(blockSize, cells - first);
    const bytes = [];
    for (const l of LAYERS) {
      const perFrequency = l.planes.length === 3;
      const mask = l.bytesPerCode === 1 ? 0xff : 0xffff;
      for (let path = 0; path < PATHS.length; path++) {
        for (let hour = 1; hour <= HOURS; hour++) {
          for (let freq = 0; freq < (perFrequency ? freqs : 1); freq++) {
            let previous = 0;
            for (let cell = first; cell < first + count; cell++) {
              const c = code(l.name, path, hour, perFrequency ? freq : null, cell);
              const delta = (c - previous) & mask;
              previous = c;
              bytes.push(delta & 0xff);
              if (l.bytesPerCode === 2) bytes.push(delta >> 8);
            }
          }
        }
      }
    }
    parts.push(record(first, count, Uint8Array.from(bytes)));
  }
  if (closing) parts.push(closingRecord(closing));
  return join(parts);
}

// Each code names its place: path, hour, frequency and cell in the digits;
// the field strengths run over every code, no signal (0) and the top (79) among them.
const placeCode = (name, path, hour, freq, cell) =>
  name === 'fieldStrengthDb' ? (path * 41 + hour * 3 + freq * 7 + cell) % 80 : path * 30000 + hour * 1000 + cell * 97;

const WORLD_2X4 = { rowLatDeg: [45, -45], colLongDeg: [-135, -45, 45, 135], frequenciesMhz: [7.1, 14.2, 21.2] };
const SLICES = [
  // path, hour, frequency index
  [0, 1, 0], [0, 1, 2], [0, 24, 1], [1, 1, 0], [1, 13, 2], [1, 24, 2],
];

function checkSlices(c, why) {
  assert.deepEqual([c.rows, c.cols, c.freqCount, c.pointsDone, c.complete], [2, 4, 3, 8, true], why);
  assert.deepEqual(c.rowLatDeg, WORLD_2X4.rowLatDeg);
  assert.deepEqual(c.colLongDeg, WORLD_2X4.colLongDeg);
  for (const [path, hour, freq] of SLICES) {
    const want = Array.from({ length: 8 }, (_, cell) => placeCode('fieldStrengthDb', path, hour, freq, cell));
    assert.deepEqual(Array.from(c.codeSlice('fieldStrengthDb', path, hour, freq)), want, `${why}: field strength ${path} ${hour} ${freq}`);
    const muf = Array.from({ length: 8 }, (_, cell) => placeCode('mufMhz', path, hour, null, cell));
    assert.deepEqual(Array.from(c.codeSlice('mufMhz', path, hour)), muf, `${why}: MUF ${path} ${hour}`);
  }
}

test('slices are read by path, hour 1..24, frequency and cell, whatever the blocks and the pieces', () => {
  for (const blockSize of [1, 3, 8]) {
    const body = compactBody({ ...WORLD_2X4, code: placeCode, blockSize });
    checkSlices(decodeCoverage(body.buffer), `blocks of ${blockSize}, whole`);
    for (const piece of [1, 5, 13, 4096]) {
      const reader = new CoverageStreamReader();
      let decoded = 0;
      for (let at = 0; at < body.length; at += piece) decoded += reader.push(body.subarray(at, at + piece));
      assert.equal(decoded, 8);
      checkSlices(reader.finish(), `blocks of ${blockSize}, pieces of ${piece} bytes`);
    }
  }
});

test('a cell is drawn as soon as its block is in: the others hold no signal', () => {
  const body = compactBody({ ...WORLD_2X4, code: () => 33, blockSize: 3 });
  const headerEnd = 4 + new DataView(body.buffer).getUint32(0, true);
  const blockBytes = 12 + 3 * (2 * 24 * 3 + 2 * 24 * 2);
  const reader = new CoverageStreamReader();
  assert.equal(reader.push(body.subarray(0, headerEnd + blockBytes - 1)), 0);
  assert.equal(reader.coverage.pointsDone, 0);
  assert.equal(reader.push(body.subarray(headerEnd + blockBytes - 1, headerEnd + blockBytes)), 3);
  assert.deepEqual(Array.from(reader.coverage.codeSlice('fieldStrengthDb', 1, 5, 2)), [33, 33, 33, 0, 0, 0, 0, 0]);
  assert.equal(reader.coverage.complete, false);
});

// A 4 x 8 grid of 45-degree cells under the 2 x 4 grid of 90-degree ones:
// each coarse cell holds a 2 x 2 square of fine ones.
const WORLD_4X8 = { rowLatDeg: [67.5, 22.5, -22.5, -67.5], colLongDeg: [-157.5, -112.5, -67.5, -22.5, 22.5, 67.5, 112.5, 157.5],
  frequenciesMhz: WORLD_2X4.frequenciesMhz };
// The coarse cell (index of the 2 x 4 grid) that holds each fine cell.
const COARSE_OF_FINE = [0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 4, 4, 5, 5, 6, 6, 7, 7];

test('cells still to come are drawn from the preview cell that holds them, the cells come from their own blocks', () => {
  const fineCode = (name, path, hour, freq, cell) => (name === 'fieldStrengthDb' ? 70 : 500) + (cell % 5);
  const coarseCode = (name, path, hour, freq, cell) => (name === 'fieldStrengthDb' ? 10 : 100) + path + hour + cell;
  const fineBody = compactBody({ ...WORLD_4X8, code: fineCode, blockSize: 8 });
  const fine = new CoverageStreamReader();
  // The header and the first block (8 cells: the top row).
  const headerEnd = 4 + new DataView(fineBody.buffer).getUint32(0, true);
  const blockBytes = 12 + 8 * (2 * 24 * 3 + 2 * 24 * 2);
  assert.equal(fine.push(fineBody.subarray(0, headerEnd + blockBytes)), 8);
  const preview = decodeCoverage(compactBody({ ...WORLD_2X4, code: coarseCode }).buffer);
  const f = fine.coverage;
  assert.deepEqual(Array.from(f.shownCodes('fieldStrengthDb', 0, 3, 1)), Array.from(f.codeSlice('fieldStrengthDb', 0, 3, 1)),
    'no preview: the codes come so far');
  f.usePreview(preview);
  for (const [name, path, hour, freq] of [['fieldStrengthDb', 0, 3, 1], ['fieldStrengthDb', 1, 24, 2], ['mufMhz', 1, 7, 0]]) {
    const want = COARSE_OF_FINE.map((coarse, cell) => (cell < 8 ? fineCode : coarseCode)(name, path, hour, freq, cell < 8 ? cell : coarse));
    assert.deepEqual(Array.from(f.shownCodes(name, path, hour, freq)), want, `${name} ${path} ${hour} ${freq}`);
  }
  // The figures under the pointer are the ones drawn: the cell's own in the top row, the
  // preview's cell below it (lat, long, coverage, cell index).
  for (const [lat, long, from, index] of [[67.5, -157.5, f, 0], [60, 100, f, 6], [22.5, -157.5, preview, 0],
    [-60, 100, preview, 7], [-10, -30, preview, 5]]) {
    const at = f.shownCellAt(lat, long);
    assert.equal(at.coverage, from, `${lat}, ${long}`);
    assert.equal(at.cell.index, index, `${lat}, ${long}`);
  }
  // What is drawn does not change the coverage's own codes.
  assert.deepEqual(Array.from(f.codeSlice('fieldStrengthDb', 0, 3, 1)).slice(8), new Array(24).fill(0));
  // Once every block is in, the preview draws nothing.
  fine.push(fineBody.subarray(headerEnd + blockBytes));
  const whole = fine.finish();
  assert.deepEqual(Array.from(whole.shownCodes('fieldStrengthDb', 1, 24, 2)), Array.from({ length: 32 }, (_, cell) => fineCode('fieldStrengthDb', 1, 24, 2, cell)));
  // A preview coded otherwise (other frequencies) is not taken.
  const other = decodeCoverage(compactBody({ ...WORLD_2X4, frequenciesMhz: [3.5, 7.1, 14.2], code: coarseCode }).buffer);
  const fresh = new CoverageStreamReader();
  fresh.push(fineBody.subarray(0, headerEnd + blockBytes));
  fresh.coverage.usePreview(other);
  assert.equal(fresh.coverage.preview, null);
});

test('codes are figures by the header: whole dB, no signal, the top class, tenths of a MHz', () => {
  const c = decodeCoverage(compactBody({ ...WORLD_2X4, code: placeCode }).buffer);
  const cases = [
    // layer, code, figure
    ['fieldStrengthDb', 0, null], ['fieldStrengthDb', 1, -40], ['fieldStrengthDb', 41, 0],
    ['fieldStrengthDb', 79, 38], ['mufMhz', 0, 0], ['mufMhz', 123, 12.3], ['mufMhz', 299, 29.9],
  ];
  for (const [name, code, figure] of cases) assert.equal(c.valueOfCode(name, code), figure, `${name} ${code}`);
  // Path 1, hour 13, frequency 2, cell 5: code (41 + 39 + 14 + 5) % 80 = 19, -22 dB.
  assert.equal(c.valueAt('fieldStrengthDb', 1, 13, 2, 5), -22);
  assert.equal(c.atTopAt('fieldStrengthDb', 1, 13, 2, 5), false);
  assert.equal(c.valueAt('mufMhz', 1, 13, 0, 5), (30000 + 13000 + 5 * 97) / 10);
});

test('bodies that are not a whole compact coverage are refused with what is wrong', () => {
  const good = compactBody({ ...WORLD_2X4, code: placeCode });
  const headerLength = new DataView(good.buffer).getUint32(0, true);
  const cases = [
    [good.subarray(0, 3), /ended within its header/],
    [good.subarray(0, 4 + headerLength - 1), /ended within its header/],
    [good.subarray(0, good.length - 5), /ended after 8 of 8 cells/],
    [good.subarray(0, 4 + headerLength + 20), /ended after 0 of 8 cells/],
    [compactBody({ ...WORLD_2X4, code: placeCode, format: 'ionhop-coverage-1' }), /unknown format ionhop-coverage-1/],
    [compactBody({ ...WORLD_2X4, code: placeCode, version: 2 }), /format version 2 is not 1/],
    [compactBody({ ...WORLD_2X4, code: placeCode, closing: { complete: false, error: { error: 'the coverage sweep ran longer than the server\'s 30 s limit' } } }),
      /cut short: the coverage sweep ran longer/],
    [join([good, closingRecord({ complete: true })]), /bytes after the closing record/],
    [join([good.subarray(0, 4 + headerLength), record(0, 9, new Uint8Array(9 * 240)), closingRecord({ complete: true })]), /lies outside the grid/],
    [join([good.subarray(0, 4 + headerLength), record(3, 3, new Uint8Array(3 * 240)), closingRecord({ complete: true })]), /block at point 3 where point 0 was due/],
    [join([good.subarray(0, 4 + headerLength), record(0, 2, new Uint8Array(7)), closingRecord({ complete: true })]), /holds 19 bytes, its codes 492/],
  ];
  for (const [body, message] of cases) assert.throws(() => decodeCoverage(body.slice().buffer), message);
  // A record of no bytes, whole or a byte at a time, is refused (and read no further).
  const empty = join([good.subarray(0, 4 + headerLength), u32(0), u32(0)]);
  assert.throws(() => decodeCoverage(empty.slice().buffer), /a record of 0 bytes/);
  const reader = new CoverageStreamReader();
  assert.throws(() => { for (const b of empty) reader.push(Uint8Array.of(b)); }, /a record of 0 bytes/);
});

// Cells are half-open: a cell holds its north and west edges; the south and
// east edges of the grid are outside it.
test('cellAt: the cell that holds a point', () => {
  const world = decodeCoverage(compactBody({ ...WORLD_2X4, code: placeCode }).buffer);
  // A 3 x 2 patch of 10-degree cells centred 60, 50, 40 N and 0, 10 E: 35..65 N, 5 W..15 E.
  const patch = decodeCoverage(compactBody({ rowLatDeg: [60, 50, 40], colLongDeg: [0, 10], frequenciesMhz: [7.1], code: placeCode }).buffer);
  assert.deepEqual(gridBounds(world), [[-90, -180], [90, 180]]);
  assert.deepEqual(gridBounds(patch), [[35, -5], [65, 15]]);
  const cases = [
    // grid, lat, long, expected { row, col } or null, why
    [world, 10, -170, [0, 0], 'near the south edge of row 0 (rounding gives row 1)'],
    [world, 89, -1, [0, 1], 'near the east edge of column 1 (rounding gives column 2)'],
    [world, -10, 100, [1, 3], 'inside row 1, column 3'],
    [world, 0, 0, [1, 2], 'on the corner: the cell to the south-east'],
    [world, 90, -180, [0, 0], 'the north-west corner of the grid'],
    [world, 45, -135, [0, 0], 'a cell centre'],
    [world, -90, 0, null, 'the south edge of the grid'],
    [world, 0, 180, null, 'the east edge of the grid'],
    [world, 91, 0, null, 'north of the grid'],
    [world, 0, -181, null, 'west of the grid'],
    [patch, 56, 4, [0, 0], 'near the south-east corner of the first cell (rounding gives 1, 1)'],
    [patch, 36, 14, [2, 1], 'the last cell'],
    [patch, 64.9, -4.9, [0, 0], 'the first cell'],
    [patch, 34.9, 0, null, 'south of the patch'],
    [patch, 50, 15.1, null, 'east of the patch'],
  ];
  for (const [grid, lat, long, want, why] of cases) {
    const got = cellAt(grid, lat, long);
    const expected = want && { row: want[0], col: want[1], index: want[0] * grid.cols + want[1] };
    assert.deepEqual(got, expected, `(${lat}, ${long}): ${why}`);
  }
});
