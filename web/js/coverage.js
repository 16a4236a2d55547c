// The compact coverage format of /api/v1/coverage ("ionhop-coverage-compact"),
// read as it arrives, and the S-unit colour scale of the coverage layer.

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

// ---- the compact coverage format (docs/output-formats.md) ----

export const COMPACT_COVERAGE_FORMAT = 'ionhop-coverage-compact';
export const COMPACT_COVERAGE_VERSION = 1;
const RECORD_HEAD_BYTES = 12;  // uint32 byteCount, firstPoint, pointCount
const PATH_COUNT = 2;
const HOURS = 24;

// The coverage of a header: every layer's codes, plane by plane, for every
// cell (rows north to south), filled in as the blocks arrive; a cell not yet
// arrived holds the layer's no-value code (no signal) or 0.
function coverageOfHeader(header) {
  if (header.format !== COMPACT_COVERAGE_FORMAT) throw new Error(`coverage: unknown format ${header.format}`);
  if (header.version !== COMPACT_COVERAGE_VERSION) throw new Error(`coverage: format version ${header.version} is not ${COMPACT_COVERAGE_VERSION}, the one this page reads`);
  const { rows, cols } = header.grid;
  const cells = rows * cols;
  const freqCount = header.frequenciesMhz.length;
  const layers = new Map();
  for (const l of header.layers) {
    const perFrequency = l.planes.length === 3;
    const planes = PATH_COUNT * HOURS * (perFrequency ? freqCount : 1);
    if (l.bytesPerCode !== 1 && l.bytesPerCode !== 2) throw new Error(`coverage: layer ${l.name} has ${l.bytesPerCode}-byte codes`);
    const codes = l.bytesPerCode === 1 ? new Uint8Array(planes * cells) : new Uint16Array(planes * cells);
    if (l.noValueCode != null && l.noValueCode !== 0) codes.fill(l.noValueCode);
    layers.set(l.name, { ...l, perFrequency, planes, codes, mask: l.bytesPerCode === 1 ? 0xff : 0xffff });
  }
  const layer = (name) => {
    const l = layers.get(name);
    if (!l) throw new Error(`coverage: no layer ${name}`);
    return l;
  };
  const planeOf = (l, pathIndex, utcHour, freqIndex) =>
    (pathIndex * HOURS + (utcHour - 1)) * (l.perFrequency ? freqCount : 1) + (l.perFrequency ? freqIndex : 0);
  const valueOf = (l, code) => (l.noValueCode != null && code === l.noValueCode ? null
    : l.firstValue + (code - l.firstCode) / l.codesPerUnit);
  return {
    header, rows, cols, freqCount, cells,
    rowLatDeg: header.grid.rowLatDeg, colLongDeg: header.grid.colLongDeg,
    pointsDone: 0,   // cells decoded so far
    complete: false, // the closing record said every cell was sent
    layers,
    hasLayer: (name) => layers.has(name),
    // The codes of one layer's plane (path, hour 1..24, frequency) for every cell.
    codeSlice(name, pathIndex, utcHour, freqIndex = 0) {
      const l = layer(name);
      const start = planeOf(l, pathIndex, utcHour, freqIndex) * cells;
      return l.codes.subarray(start, start + cells);
    },
    // The figure a code stands for, in the layer's unit; null for no value.
    valueOfCode: (name, code) => valueOf(layer(name), code),
    // The figure of one cell, null for no value (no signal).
    valueAt(name, pathIndex, utcHour, freqIndex, cellIndex) {
      const l = layer(name);
      return valueOf(l, l.codes[planeOf(l, pathIndex, utcHour, freqIndex) * cells + cellIndex]);
    },
    // True when the figure of a cell is the layer's last code: that figure or more.
    atTopAt(name, pathIndex, utcHour, freqIndex, cellIndex) {
      const l = layer(name);
      return l.codes[planeOf(l, pathIndex, utcHour, freqIndex) * cells + cellIndex] === l.lastCode;
    },
  };
}

// The block record at view (a DataView over exactly the record) into the
// coverage's planes: each layer, each plane, the block's points as
// differences from the point before.
function decodeBlock(coverage, bytes, firstPoint, pointCount) {
  let at = RECORD_HEAD_BYTES;
  if (firstPoint + pointCount > coverage.cells) throw new Error(`coverage: block of points ${firstPoint}..${firstPoint + pointCount - 1} lies outside the grid of ${coverage.cells}`);
  for (const l of coverage.layers.values()) {
    const { codes, mask } = l;
    for (let plane = 0; plane < l.planes; plane++) {
      let code = 0;
      let to = plane * coverage.cells + firstPoint;
      if (l.bytesPerCode === 1) {
        for (let i = 0; i < pointCount; i++) {
          code = (code + bytes[at++]) & mask;
          codes[to++] = code;
        }
      } else {
        for (let i = 0; i < pointCount; i++) {
          code = (code + bytes[at] + (bytes[at + 1] << 8)) & mask;
          at += 2;
          codes[to++] = code;
        }
      }
    }
  }
  if (at !== bytes.length) throw new Error(`coverage: block at point ${firstPoint} holds ${bytes.length} bytes, its codes ${at}`);
}

// Reads a compact coverage body as its bytes arrive, in pieces of any size:
// push() each piece, then finish(). reader.coverage exists once the header is
// in and fills in block by block.
export class CoverageStreamReader {
  constructor() {
    this.coverage = null;
    this.closing = null;  // the closing record's object, once read
    this._buffer = new Uint8Array(64 * 1024);
    this._start = 0;  // first unread byte
    this._end = 0;    // after the last byte held
  }

  // Takes the next bytes; returns the points decoded from them (whole blocks only).
  push(chunk) {
    if (this.closing) throw new Error('coverage: bytes after the closing record');
    this._append(chunk);
    let decoded = 0;
    for (;;) {
      const held = this._end - this._start;
      if (held < 4) break;
      const view = new DataView(this._buffer.buffer, this._start, held);
      const length = view.getUint32(0, true);
      if (held < 4 + length) break;
      const record = this._buffer.subarray(this._start, this._start + 4 + length);
      this._start += 4 + length;
      if (!this.coverage) {
        this.coverage = coverageOfHeader(JSON.parse(new TextDecoder().decode(record.subarray(4))));
        continue;
      }
      if (length < RECORD_HEAD_BYTES - 4) throw new Error(`coverage: record of ${length} bytes is too short`);
      const firstPoint = view.getUint32(4, true), pointCount = view.getUint32(8, true);
      if (pointCount === 0) {
        this.closing = JSON.parse(new TextDecoder().decode(record.subarray(RECORD_HEAD_BYTES)));
        if (this._end > this._start) throw new Error('coverage: bytes after the closing record');
        this.coverage.complete = this.closing.complete === true;
        break;
      }
      decodeBlock(this.coverage, record, firstPoint, pointCount);
      this.coverage.pointsDone += pointCount;
      decoded += pointCount;
    }
    return decoded;
  }

  // After the last piece: the whole coverage, or an Error saying what is missing.
  finish() {
    if (!this.coverage) throw new Error(`coverage: the body ended within its header (${this._end - this._start} bytes)`);
    if (!this.closing) throw new Error(`coverage: the body ended after ${this.coverage.pointsDone} of ${this.coverage.cells} cells`);
    if (!this.closing.complete) {
      const e = this.closing.error;
      throw new Error(`coverage cut short: ${e && typeof e === 'object' ? e.error || JSON.stringify(e) : 'no reason given'}`);
    }
    if (this.coverage.pointsDone !== this.coverage.cells) throw new Error(`coverage: ${this.coverage.pointsDone} of ${this.coverage.cells} cells were sent`);
    return this.coverage;
  }

  _append(chunk) {
    const held = this._end - this._start;
    if (this._end + chunk.length > this._buffer.length) {
      // Room at the front: move the unread bytes there, or into a larger buffer.
      if (held + chunk.length <= this._buffer.length) {
        this._buffer.copyWithin(0, this._start, this._end);
      } else {
        const next = new Uint8Array(2 * (held + chunk.length));
        next.set(this._buffer.subarray(this._start, this._end), 0);
        this._buffer = next;
      }
      this._start = 0;
      this._end = held;
    }
    this._buffer.set(chunk, this._end);
    this._end += chunk.length;
  }
}

// A whole compact body at once (already inflated).
export function decodeCoverage(buffer) {
  const reader = new CoverageStreamReader();
  reader.push(new Uint8Array(buffer));
  return reader.finish();
}

// Reads a fetch Response's compact body as it arrives (the browser inflates
// what the server compressed), calling onBlocks(coverage, pointsDecoded)
// after each piece that completed blocks; resolves to the whole coverage.
// shouldStop() true cancels the reading (a newer request took over) and
// resolves to null.
export async function readCoverageResponse(response, onBlocks, shouldStop = () => false) {
  const reader = new CoverageStreamReader();
  const body = response.body.getReader();
  for (;;) {
    const { done, value } = await body.read();
    if (shouldStop()) {
      await body.cancel();
      return null;
    }
    if (done) break;
    const decoded = reader.push(value);
    if (reader.coverage && (decoded > 0 || reader.coverage.pointsDone === 0)) onBlocks(reader.coverage, decoded);
  }
  return reader.finish();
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

// For each field-strength code: the S-unit index it stands for, -1 none.
function sUnitOfCode(coverage) {
  if (!coverage._sUnitOfCode) {
    const l = coverage.layers.get('fieldStrengthDb');
    const table = new Int8Array(l.lastCode + 1);
    for (let code = 0; code <= l.lastCode; code++) {
      const db = coverage.valueOfCode('fieldStrengthDb', code);
      table[code] = db == null ? -1 : sUnitIndex(db);
    }
    coverage._sUnitOfCode = table;
  }
  return coverage._sUnitOfCode;
}

// Paints one path, hour and frequency into the canvas, one pixel a cell;
// cells with no signal (or not yet arrived) stay transparent.
export function paintCoverage(canvas, coverage, pathIndex, utcHour, freqIndex) {
  if (canvas.width !== coverage.cols) canvas.width = coverage.cols;
  if (canvas.height !== coverage.rows) canvas.height = coverage.rows;
  const ctx = canvas.getContext('2d');
  const image = ctx.createImageData(coverage.cols, coverage.rows);
  const codes = coverage.codeSlice('fieldStrengthDb', pathIndex, utcHour, freqIndex);
  const sUnit = sUnitOfCode(coverage);
  const data = image.data;
  for (let i = 0; i < codes.length; i++) {
    const s = sUnit[codes[i]];
    if (s < 0) continue;
    const rgb = S_UNITS[s].rgb;
    data[4 * i] = rgb[0];
    data[4 * i + 1] = rgb[1];
    data[4 * i + 2] = rgb[2];
    data[4 * i + 3] = COVERAGE_ALPHA;
  }
  ctx.putImageData(image, 0, 0);
}
