// The page's coverage module under Node: the wire format read back from
// bodies made here, and the grid cell under a point.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { decodeCoverage, gridBounds, cellAt } from '../../../web/js/coverage.js';

const PATHS = ['short', 'long'];
const HOURS = 24;

// A coverage body as the server writes it: a little-endian 4-byte header
// length N, N bytes of JSON header, then the arrays at the header's offsets
// counted from the first byte after the header. aligned: header padded with
// spaces so that every array starts on an 8-byte boundary (as the server
// does); false leaves the arrays at odd offsets, which the page must copy.
// value(name, path, hour, freq, cell) gives each element (freq is null for the
// per-hour arrays).
const ARRAYS = [
  { name: 'fieldStrengthDb', type: 'int16', perFrequency: true },
  { name: 'mufMhz', type: 'float32', perFrequency: false },
];

function coverageBody({ rowLatDeg, colLongDeg, frequenciesMhz, value, aligned = true, format = 'ionhop-coverage-1' }) {
  const rows = rowLatDeg.length, cols = colLongDeg.length, cells = rows * cols;
  const freqs = frequenciesMhz.length;
  const arrays = {};
  let offset = 0;
  const layout = ARRAYS.map((a) => {
    const shape = a.perFrequency ? [PATHS.length, HOURS, freqs, rows, cols] : [PATHS.length, HOURS, rows, cols];
    const size = a.type === 'int16' ? 2 : 4;
    const count = shape.reduce((x, y) => x * y, 1);
    const at = offset;
    arrays[a.name] = { type: a.type, shape, offset: at };
    offset += count * size;
    if (aligned) offset = Math.ceil(offset / 8) * 8;
    return { ...a, size, at };
  });
  let headerText = JSON.stringify({ format, grid: { rows, cols, rowLatDeg, colLongDeg }, frequenciesMhz, paths: PATHS, hours: HOURS, arrays });
  if (aligned) headerText += ' '.repeat((8 - ((4 + headerText.length) % 8)) % 8);
  else if ((4 + headerText.length) % 2 === 0) headerText += ' ';
  const header = new TextEncoder().encode(headerText);
  const buffer = new ArrayBuffer(4 + header.length + offset);
  const data = new DataView(buffer, 4 + header.length);
  new DataView(buffer).setUint32(0, header.length, true);
  new Uint8Array(buffer, 4, header.length).set(header);
  for (const a of layout) {
    let i = 0;
    for (let path = 0; path < PATHS.length; path++) {
      for (let hour = 1; hour <= HOURS; hour++) {
        for (let freq = 0; freq < (a.perFrequency ? freqs : 1); freq++) {
          for (let cell = 0; cell < cells; cell++, i++) {
            const v = value(a.name, path, hour, a.perFrequency ? freq : null, cell);
            if (a.type === 'int16') data.setInt16(a.at + 2 * i, v, true);
            else data.setFloat32(a.at + 4 * i, v, true);
          }
        }
      }
    }
  }
  return buffer;
}

// Each element names its place: path, hour, frequency and cell in the digits.
const placeValue = (name, path, hour, freq, cell) =>
  name === 'fieldStrengthDb' ? (path ? -1 : 1) * (hour * 1000 + freq * 100 + cell) : path * 100 + hour + cell / 8;

const WORLD_2X4 = { rowLatDeg: [45, -45], colLongDeg: [-135, -45, 45, 135], frequenciesMhz: [7.1, 14.2, 21.2] };

for (const aligned of [true, false]) {
  test(`slices are read by path, hour 1..24, frequency and cell (${aligned ? 'aligned' : 'unaligned'} arrays)`, () => {
    const c = decodeCoverage(coverageBody({ ...WORLD_2X4, value: placeValue, aligned }));
    assert.deepEqual([c.rows, c.cols, c.freqCount], [2, 4, 3]);
    assert.deepEqual(c.rowLatDeg, WORLD_2X4.rowLatDeg);
    assert.deepEqual(c.colLongDeg, WORLD_2X4.colLongDeg);
    const cases = [
      // path, hour, frequency index
      [0, 1, 0], [0, 1, 2], [0, 24, 1], [1, 1, 0], [1, 13, 2], [1, 24, 2],
    ];
    for (const [path, hour, freq] of cases) {
      const want = Array.from({ length: 8 }, (_, cell) => placeValue('fieldStrengthDb', path, hour, freq, cell));
      assert.deepEqual(Array.from(c.fieldStrengthSlice(path, hour, freq)), want, `field strength ${path} ${hour} ${freq}`);
      const muf = Array.from({ length: 8 }, (_, cell) => placeValue('mufMhz', path, hour, null, cell));
      assert.deepEqual(Array.from(c.mufSlice(path, hour)), muf, `MUF ${path} ${hour}`);
    }
  });
}

test('bodies that are not coverage are refused with what is wrong', () => {
  const good = coverageBody({ ...WORLD_2X4, value: placeValue });
  const headerLength = new DataView(good).getUint32(0, true);
  const withHeaderLength = (n) => { const b = good.slice(0); new DataView(b).setUint32(0, n, true); return b; };
  const cases = [
    [new ArrayBuffer(7), /body of 7 bytes is too short/],
    [withHeaderLength(good.byteLength), /header length \d+ runs past the body/],
    [coverageBody({ ...WORLD_2X4, value: placeValue, format: 'ionhop-coverage-0' }), /unknown format ionhop-coverage-0/],
    [good.slice(0, good.byteLength - 2), /array mufMhz runs past the body/],
    [good.slice(0, 4 + headerLength + 10), /array fieldStrengthDb runs past the body/],
  ];
  for (const [body, message] of cases) assert.throws(() => decodeCoverage(body), message);
});

// Cells are half-open: a cell holds its north and west edges; the south and
// east edges of the grid are outside it.
test('cellAt: the cell that holds a point', () => {
  const world = decodeCoverage(coverageBody({ ...WORLD_2X4, value: placeValue }));
  // A 3 x 2 patch of 10-degree cells centred 60, 50, 40 N and 0, 10 E: 35..65 N, 5 W..15 E.
  const patch = decodeCoverage(coverageBody({ rowLatDeg: [60, 50, 40], colLongDeg: [0, 10], frequenciesMhz: [7.1], value: placeValue }));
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
