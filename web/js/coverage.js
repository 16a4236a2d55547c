// The coverage wire format of /api/v1/coverage ("ionhop-coverage-1") and the
// S-unit colour scale of the coverage layer.

// S-unit classes of the field strength, dB above 1 uV/m: each starts at its
// lower bound; below the first there is no signal (as the map file's
// characters ' ', '0'..'9', '+').
export const NO_SIGNAL_BELOW_DB = -40;
export const S_UNITS = [
  { label: 'S0', fromDb: -40 }, { label: 'S1', fromDb: -16 }, { label: 'S2', fromDb: -10 },
  { label: 'S3', fromDb: -4 }, { label: 'S4', fromDb: 2 }, { label: 'S5', fromDb: 8 },
  { label: 'S6', fromDb: 14 }, { label: 'S7', fromDb: 20 }, { label: 'S8', fromDb: 26 },
  { label: 'S9', fromDb: 32 }, { label: 'S9+', fromDb: 38 },
];

// Eleven steps of a perceptually uniform, colour-blind safe scale (viridis):
// lightness rises with the S-unit, so on the dark map a stronger signal is brighter.
const S_UNIT_RGB = [
  [0x44, 0x01, 0x54], [0x48, 0x24, 0x75], [0x41, 0x44, 0x87], [0x35, 0x5f, 0x8d],
  [0x2a, 0x78, 0x8e], [0x21, 0x91, 0x8c], [0x22, 0xa8, 0x84], [0x44, 0xbf, 0x70],
  [0x7a, 0xd1, 0x51], [0xbd, 0xdf, 0x26], [0xfd, 0xe7, 0x25],
];
S_UNITS.forEach((s, i) => {
  s.toDb = i + 1 < S_UNITS.length ? S_UNITS[i + 1].fromDb : null;
  s.rgb = S_UNIT_RGB[i];
  s.css = `rgb(${s.rgb.join(',')})`;
});

// The S-unit index of a field strength, or -1 for no signal.
export function sUnitIndex(db) {
  if (!(db >= NO_SIGNAL_BELOW_DB)) return -1;
  let i = 0;
  while (i + 1 < S_UNITS.length && db >= S_UNITS[i + 1].fromDb) i++;
  return i;
}

// The S-unit label of a field strength ("" for no signal).
export function sUnitLabel(db) {
  const i = sUnitIndex(db);
  return i < 0 ? '' : S_UNITS[i].label;
}

// Reads a coverage body (already inflated): the header and typed views of
// its arrays, with accessors by path, hour (1..24), frequency and grid cell.
export function decodeCoverage(buffer) {
  const bytes = new Uint8Array(buffer);
  if (bytes.length < 8) throw new Error(`coverage: body of ${bytes.length} bytes is too short`);
  const headerLength = new DataView(buffer).getUint32(0, true);
  if (4 + headerLength > bytes.length) throw new Error(`coverage: header length ${headerLength} runs past the body`);
  const header = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + headerLength)));
  if (header.format !== 'ionhop-coverage-1') throw new Error(`coverage: unknown format ${header.format}`);
  const base = 4 + headerLength;
  const view = (name) => {
    const a = header.arrays[name];
    const count = a.shape.reduce((x, y) => x * y, 1);
    const Type = a.type === 'int16' ? Int16Array : Float32Array;
    const start = base + a.offset;
    if (start + count * Type.BYTES_PER_ELEMENT > bytes.length) throw new Error(`coverage: array ${name} runs past the body`);
    // Copy when the offset is not aligned to the element size.
    return start % Type.BYTES_PER_ELEMENT === 0 ? new Type(buffer, start, count)
      : new Type(buffer.slice(start, start + count * Type.BYTES_PER_ELEMENT));
  };
  const { rows, cols } = header.grid;
  const freqCount = header.frequenciesMhz.length;
  const cells = rows * cols;
  const fieldStrengthDb = view('fieldStrengthDb');
  const mufMhz = view('mufMhz');
  return {
    header, rows, cols, freqCount,
    rowLatDeg: header.grid.rowLatDeg, colLongDeg: header.grid.colLongDeg,
    // The field strengths of all cells (rows north to south) of one path, hour, frequency.
    fieldStrengthSlice(pathIndex, utcHour, freqIndex) {
      const start = ((pathIndex * 24 + (utcHour - 1)) * freqCount + freqIndex) * cells;
      return fieldStrengthDb.subarray(start, start + cells);
    },
    mufSlice(pathIndex, utcHour) {
      const start = (pathIndex * 24 + (utcHour - 1)) * cells;
      return mufMhz.subarray(start, start + cells);
    },
  };
}

// The latitude/longitude bounds of the grid's cells, half a step beyond the
// outer cell centres (for a regular grid over the whole earth: the earth).
export function gridBounds(coverage) {
  const lat = coverage.rowLatDeg, lon = coverage.colLongDeg;
  const halfLat = lat.length > 1 ? Math.abs(lat[0] - lat[1]) / 2 : 90;
  const halfLon = lon.length > 1 ? Math.abs(lon[1] - lon[0]) / 2 : 180;
  return [[lat[lat.length - 1] - halfLat, lon[0] - halfLon], [lat[0] + halfLat, lon[lon.length - 1] + halfLon]];
}

// The grid cell (row, column) that holds a point, or null outside the grid.
export function cellAt(coverage, lat, long) {
  const [[south, west], [north, east]] = gridBounds(coverage);
  const row = Math.floor(((north - lat) / (north - south)) * coverage.rows);
  const col = Math.floor(((long - west) / (east - west)) * coverage.cols);
  if (row < 0 || row >= coverage.rows || col < 0 || col >= coverage.cols) return null;
  return { row, col, index: row * coverage.cols + col };
}

// Opacity of a cell with signal (of 255): the land shows through a little.
const COVERAGE_ALPHA = 190;

// Paints one path, hour and frequency into the canvas, one pixel a cell;
// cells with no signal stay transparent.
export function paintCoverage(canvas, coverage, pathIndex, utcHour, freqIndex) {
  canvas.width = coverage.cols;
  canvas.height = coverage.rows;
  const ctx = canvas.getContext('2d');
  const image = ctx.createImageData(coverage.cols, coverage.rows);
  const db = coverage.fieldStrengthSlice(pathIndex, utcHour, freqIndex);
  for (let i = 0; i < db.length; i++) {
    const s = sUnitIndex(db[i]);
    if (s < 0) continue;
    const rgb = S_UNITS[s].rgb;
    image.data[4 * i] = rgb[0];
    image.data[4 * i + 1] = rgb[1];
    image.data[4 * i + 2] = rgb[2];
    image.data[4 * i + 3] = COVERAGE_ALPHA;
  }
  ctx.putImageData(image, 0, 0);
}
