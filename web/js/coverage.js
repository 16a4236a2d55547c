// The compact coverage format of /api/v1/coverage ("ionhop-coverage-compact"),
// read as it arrives, and the S-unit colour scale of the coverage layer.

// S-unit classes of the field strength, dB above 1 uV/m: each starts at its
// lower bound; below the first there is no signal (as the map file's
// characters ' ', '0'..'9', '+'). The library defines the scale: the page
// takes it from the server (useSUnitScale) before it draws any signal.
// Until then no field strength is a signal (every comparison with NaN is false).
export let NO_SIGNAL_BELOW_DB = NaN;
export const S_UNITS = [];

// Eleven steps of a perceptually uniform, colour-blind safe scale (viridis):
// lightness rises with the S-unit, so on the dark map a stronger signal is brighter.
const S_UNIT_RGB = [
  [0x44, 0x01, 0x54], [0x48, 0x24, 0x75], [0x41, 0x44, 0x87], [0x35, 0x5f, 0x8d],
  [0x2a, 0x78, 0x8e], [0x21, 0x91, 0x8c], [0x22, 0xa8, 0x84], [0x44, 0xbf, 0x70],
  [0x7a, 0xd1, 0x51], [0xbd, 0xdf, 0x26], [0xfd, 0xe7, 0x25],
];

// Takes the scale as the server gives it (GET api/v1/keys, "sUnitScale":
// {noSignalBelowDb, sUnits: [{label, fromDb}, ...]}), one colour per class.
export function useSUnitScale(scale) {
  if (!scale || !Number.isInteger(scale.noSignalBelowDb) || !Array.isArray(scale.sUnits)
      || scale.sUnits.length !== S_UNIT_RGB.length) {
    throw new Error(`the S-unit scale should have ${S_UNIT_RGB.length} classes`);
  }
  NO_SIGNAL_BELOW_DB = scale.noSignalBelowDb;
  S_UNITS.length = 0;
  scale.sUnits.forEach((s, i) => {
    const rgb = S_UNIT_RGB[i];
    S_UNITS.push({ label: s.label, fromDb: s.fromDb, rgb, css: `rgb(${rgb.join(',')})` });
  });
  S_UNITS.forEach((s, i) => { s.toDb = i + 1 < S_UNITS.length ? S_UNITS[i + 1].fromDb : null; });
}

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

// The coverage of a header. The blocks are kept as they arrive; a plane (one
// layer's codes at one path, hour and frequency, for every cell, rows north
// to south) is decoded from them when it is first asked for, and brought up
// to date with the blocks come since: so a block costs the decoding of the
// planes on view only, and moving the hour one plane's. A cell not yet
// arrived holds the layer's no-value code (no signal), or 0.
function coverageOfHeader(header) {
  if (header.format !== COMPACT_COVERAGE_FORMAT) throw new Error(`coverage: unknown format ${header.format}`);
  if (header.version !== COMPACT_COVERAGE_VERSION) throw new Error(`coverage: format version ${header.version} is not ${COMPACT_COVERAGE_VERSION}, the one this page reads`);
  const { rows, cols } = header.grid;
  const cells = rows * cols;
  const freqCount = header.frequenciesMhz.length;
  const layers = new Map();
  let codeBytesPerPoint = 0;  // of every layer: the block's bytes after its head, per point
  for (const l of header.layers) {
    const perFrequency = l.planes.length === 3;
    const planes = PATH_COUNT * HOURS * (perFrequency ? freqCount : 1);
    if (l.bytesPerCode !== 1 && l.bytesPerCode !== 2) throw new Error(`coverage: layer ${l.name} has ${l.bytesPerCode}-byte codes`);
    // Per plane: its codes once asked for, and the blocks decoded into them.
    layers.set(l.name, { ...l, perFrequency, planes, offsetPerPoint: codeBytesPerPoint,
      decoded: new Array(planes).fill(null), blocksDecoded: new Uint32Array(planes) });
    codeBytesPerPoint += planes * l.bytesPerCode;
  }
  const blocks = [];  // { firstPoint, pointCount, bytes (the codes after the record's head) }
  const layer = (name) => {
    const l = layers.get(name);
    if (!l) throw new Error(`coverage: no layer ${name}`);
    return l;
  };
  const planeOf = (l, pathIndex, utcHour, freqIndex) =>
    (pathIndex * HOURS + (utcHour - 1)) * (l.perFrequency ? freqCount : 1) + (l.perFrequency ? freqIndex : 0);
  const valueOf = (l, code) => (l.noValueCode != null && code === l.noValueCode ? null
    : l.firstValue + (code - l.firstCode) / l.codesPerUnit);
  // The plane's codes, with every block come so far in them.
  const planeCodes = (l, plane) => {
    let codes = l.decoded[plane];
    if (!codes) {
      codes = l.decoded[plane] = l.bytesPerCode === 1 ? new Uint8Array(cells) : new Uint16Array(cells);
      if (l.noValueCode != null && l.noValueCode !== 0) codes.fill(l.noValueCode);
    }
    for (let b = l.blocksDecoded[plane]; b < blocks.length; b++) {
      const { firstPoint, pointCount, bytes } = blocks[b];
      // The differences run on; the typed array keeps their sums modulo 2^8 or 2^16.
      let at = pointCount * (l.offsetPerPoint + plane * l.bytesPerCode);
      let code = 0;
      const end = firstPoint + pointCount;
      if (l.bytesPerCode === 1) {
        for (let to = firstPoint; to < end; to++) codes[to] = (code += bytes[at++]);
      } else {
        for (let to = firstPoint; to < end; to++, at += 2) codes[to] = (code += bytes[at] | (bytes[at + 1] << 8));
      }
    }
    l.blocksDecoded[plane] = blocks.length;
    return codes;
  };
  return {
    header, rows, cols, freqCount, cells,
    rowLatDeg: header.grid.rowLatDeg, colLongDeg: header.grid.colLongDeg,
    pointsDone: 0,   // cells whose block has come
    complete: false, // the closing record said every cell was sent
    layers,
    hasLayer: (name) => layers.has(name),
    // Takes one block record's codes (bytes after the record's head).
    addBlock(firstPoint, pointCount, bytes) {
      if (firstPoint !== this.pointsDone) throw new Error(`coverage: block at point ${firstPoint} where point ${this.pointsDone} was due (blocks come in sweep order)`);
      if (firstPoint + pointCount > cells) throw new Error(`coverage: block of points ${firstPoint}..${firstPoint + pointCount - 1} lies outside the grid of ${cells}`);
      if (bytes.length !== pointCount * codeBytesPerPoint) throw new Error(`coverage: block at point ${firstPoint} holds ${bytes.length + RECORD_HEAD_BYTES} bytes, its codes ${pointCount * codeBytesPerPoint + RECORD_HEAD_BYTES}`);
      blocks.push({ firstPoint, pointCount, bytes });
      this.pointsDone += pointCount;
    },
    // The codes of one layer's plane (path, hour 1..24, frequency) for every cell.
    codeSlice(name, pathIndex, utcHour, freqIndex = 0) {
      const l = layer(name);
      return planeCodes(l, planeOf(l, pathIndex, utcHour, freqIndex));
    },
    // A coverage of the same circuit on a coarser grid (usePreview), whose
    // cells stand in for the ones still to come; null when there is none.
    preview: null,
    // Takes a preview: a coverage whose layer codes mean what this one's do
    // and whose grid covers the same earth (null to drop it).
    usePreview(preview) {
      this.preview = preview && sameCodes(header, preview.header) ? preview : null;
      // The cells' map to a preview let go of with it.
      if (!this.preview) this._previewCellOf = null;
    },
    // The coverage whose figures are drawn at a point, and its cell there:
    // this one's once the cell has come, else the preview's cell while the
    // preview has it; null outside the grid.
    shownCellAt(lat, long) {
      const cell = cellAt(this, lat, long);
      if (!cell || cell.index < this.pointsDone || !this.preview) return cell && { coverage: this, cell };
      const p = this.preview, c = cellAt(p, lat, long);
      return c && c.index < p.pointsDone ? { coverage: p, cell: c } : { coverage: this, cell };
    },
    // The codes to draw of one plane: the cells come so far, and each cell
    // still to come from the preview's cell that holds it (once that has come).
    shownCodes(name, pathIndex, utcHour, freqIndex = 0) {
      const codes = this.codeSlice(name, pathIndex, utcHour, freqIndex);
      const p = this.preview;
      if (!p || this.pointsDone >= cells || p.pointsDone === 0) return codes;
      const shown = codes.slice();
      const from = p.codeSlice(name, pathIndex, utcHour, freqIndex);
      const cellOf = previewCellOf(this, p);
      for (let i = this.pointsDone; i < cells; i++) {
        const c = cellOf[i];
        if (c < p.pointsDone) shown[i] = from[c];
      }
      return shown;
    },
    // The figure a code stands for, in the layer's unit; null for no value.
    valueOfCode: (name, code) => valueOf(layer(name), code),
    // The figure of one cell, null for no value (no signal).
    valueAt(name, pathIndex, utcHour, freqIndex, cellIndex) {
      const l = layer(name);
      return valueOf(l, planeCodes(l, planeOf(l, pathIndex, utcHour, freqIndex))[cellIndex]);
    },
    // True when the figure of a cell is the layer's last code: that figure or more.
    atTopAt(name, pathIndex, utcHour, freqIndex, cellIndex) {
      const l = layer(name);
      return planeCodes(l, planeOf(l, pathIndex, utcHour, freqIndex))[cellIndex] === l.lastCode;
    },
  };
}

// True when two headers' layers are coded alike (a preview's codes can stand in for the other's).
function sameCodes(a, b) {
  const codes = (h) => JSON.stringify(h.layers.map((l) => [l.name, l.planes, l.bytesPerCode, l.firstCode, l.lastCode,
    l.firstValue, l.codesPerUnit, l.noValueCode]));
  return JSON.stringify(a.frequenciesMhz) === JSON.stringify(b.frequenciesMhz)
    && JSON.stringify(a.paths) === JSON.stringify(b.paths) && codes(a) === codes(b);
}

// For each cell of a coverage: the index of the preview's cell that holds
// its centre (cells are centred on the grid's latitudes and longitudes), or
// the preview's cell count for none. A row's cells lie in one row of the
// preview and a column's in one column.
function previewCellOf(coverage, preview) {
  if (coverage._previewCellOf && coverage._previewCellOf.preview === preview) return coverage._previewCellOf.cells;
  const midCol = coverage.colLongDeg[coverage.cols >> 1], midLat = coverage.rowLatDeg[coverage.rows >> 1];
  const previewRow = coverage.rowLatDeg.map((lat) => { const c = cellAt(preview, lat, midCol); return c ? c.row : -1; });
  const previewCol = coverage.colLongDeg.map((long) => { const c = cellAt(preview, midLat, long); return c ? c.col : -1; });
  const cells = new Uint32Array(coverage.cells);
  for (let row = 0; row < coverage.rows; row++) {
    for (let col = 0; col < coverage.cols; col++) {
      const r = previewRow[row], c = previewCol[col];
      cells[row * coverage.cols + col] = r < 0 || c < 0 ? preview.cells : r * preview.cols + c;
    }
  }
  coverage._previewCellOf = { preview, cells };
  return cells;
}

// Reads a compact coverage body as its bytes arrive, in pieces of any size:
// push() each piece, then finish(). reader.coverage exists once the header is
// in and fills in block by block.
export class CoverageStreamReader {
  constructor() {
    this.coverage = null;
    this.closing = null;  // the closing record's object, once read
    this._held = new Uint8Array(64 * 1024);  // the start of a record that runs past a piece
    this._heldLength = 0;
  }

  // Takes the next bytes; returns the points of the blocks they completed.
  // A record that lies within one piece is kept as a view of it (the stream
  // hands each piece over for good); one that runs across pieces is copied.
  push(chunk) {
    if (this.closing) throw new Error('coverage: bytes after the closing record');
    let decoded = 0;
    let at = 0;
    while (this._heldLength > 0 && at < chunk.length) {
      const length = this._heldLength >= 4 ? 4 + this._recordLength(this._held, 0) : 4;
      if (this._heldLength >= 4 && length === 4) throw new Error('coverage: a record of 0 bytes');
      const take = Math.min(length - this._heldLength, chunk.length - at);
      this._hold(chunk.subarray(at, at + take));
      at += take;
      if (this._heldLength === length && length > 4) {
        decoded += this._take(this._held.slice(0, length));
        this._heldLength = 0;
      }
    }
    while (at < chunk.length) {
      if (chunk.length - at < 4) break;
      const length = 4 + this._recordLength(chunk, at);
      if (length === 4) throw new Error('coverage: a record of 0 bytes');
      if (chunk.length - at < length) break;
      decoded += this._take(chunk.subarray(at, at + length));
      at += length;
      if (this.closing && at < chunk.length) throw new Error('coverage: bytes after the closing record');
    }
    if (at < chunk.length) this._hold(chunk.subarray(at));
    return decoded;
  }

  // After the last piece: the whole coverage, or an Error saying what is missing.
  finish() {
    if (!this.coverage) throw new Error(`coverage: the body ended within its header (${this._heldLength} bytes)`);
    if (!this.closing) throw new Error(`coverage: the body ended after ${this.coverage.pointsDone} of ${this.coverage.cells} cells`);
    if (!this.closing.complete) {
      const e = this.closing.error;
      throw new Error(`coverage cut short: ${e && typeof e === 'object' ? e.error || JSON.stringify(e) : 'no reason given'}`);
    }
    if (this.coverage.pointsDone !== this.coverage.cells) throw new Error(`coverage: ${this.coverage.pointsDone} of ${this.coverage.cells} cells were sent`);
    return this.coverage;
  }

  _recordLength(bytes, at) {
    return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 2 ** 24;
  }

  // One whole record (the header first): the points of the block it is.
  _take(record) {
    if (this.closing) throw new Error('coverage: bytes after the closing record');
    if (!this.coverage) {
      this.coverage = coverageOfHeader(JSON.parse(new TextDecoder().decode(record.subarray(4))));
      return 0;
    }
    if (record.length < RECORD_HEAD_BYTES) throw new Error(`coverage: record of ${record.length - 4} bytes is too short`);
    const view = new DataView(record.buffer, record.byteOffset, RECORD_HEAD_BYTES);
    const firstPoint = view.getUint32(4, true), pointCount = view.getUint32(8, true);
    if (pointCount === 0) {
      this.closing = JSON.parse(new TextDecoder().decode(record.subarray(RECORD_HEAD_BYTES)));
      this.coverage.complete = this.closing.complete === true;
      return 0;
    }
    this.coverage.addBlock(firstPoint, pointCount, record.subarray(RECORD_HEAD_BYTES));
    return pointCount;
  }

  _hold(bytes) {
    if (this._heldLength + bytes.length > this._held.length) {
      const next = new Uint8Array(2 * (this._heldLength + bytes.length));
      next.set(this._held.subarray(0, this._heldLength));
      this._held = next;
    }
    this._held.set(bytes, this._heldLength);
    this._heldLength += bytes.length;
  }
}

// A whole compact body at once (already inflated).
export function decodeCoverage(buffer) {
  const reader = new CoverageStreamReader();
  reader.push(new Uint8Array(buffer));
  return reader.finish();
}

// Asks for compact coverages and reads them as they arrive. The bodies are
// fetched by a worker (coverage-worker.js) that hands each piece over at
// once: the page's own work (the land, the charts, a pan of the map) then
// holds neither the transfer nor the server's sweep up, and the pieces wait
// here, in order, for the page to take them.
export class CoverageFetcher {
  constructor(workerUrl = new URL('./coverage-worker.js', import.meta.url)) {
    this._worker = new Worker(workerUrl);
    this._nextId = 1;
    this._handlers = new Map();  // id -> the message handler of a request under way
    // The URLs asked for, in order (the requests are the worker's: the page's
    // Resource Timing does not list them).
    this.requested = [];
    this._worker.onmessage = (e) => {
      const handle = this._handlers.get(e.data.id);
      if (handle) handle(e.data);
    };
    this._worker.onerror = (e) => {
      e.preventDefault();
      for (const handle of [...this._handlers.values()]) handle({ kind: 'error', message: `the coverage worker failed: ${e.message}` });
    };
  }

  // Asks for url (relative to the page) and reads its body as it comes,
  // calling onBlocks(coverage, pointsDecoded) after each piece that completed
  // blocks (and once when the header is in). Resolves to { coverage, wire }
  // once the body is whole (wire: the request's Resource Timing, ms on this
  // page's clock, or null); to { refused } (a Response of the status and
  // body) for an answer that is not ok; to null when shouldStop() turned true
  // (a newer request took over), which cancels the request. Rejects with
  // what is wrong with a body that is not a whole coverage.
  read(url, onBlocks, shouldStop = () => false) {
    const id = this._nextId++;
    const reader = new CoverageStreamReader();
    return new Promise((resolve, reject) => {
      let head = null;
      const stop = (settle) => {
        this._handlers.delete(id);
        settle();
      };
      const cancel = () => {
        this._worker.postMessage({ id, cancel: true });
        stop(() => resolve(null));
      };
      this._handlers.set(id, (m) => {
        try {
          if (m.kind === 'head') head = m;
          else if (m.kind === 'refusal') {
            stop(() => resolve({ refused: new Response(m.text, { status: head.status, statusText: head.statusText,
              headers: head.contentType ? { 'Content-Type': head.contentType } : {} }) }));
          } else if (m.kind === 'piece') {
            if (shouldStop()) { cancel(); return; }
            const decoded = reader.push(m.piece);
            if (reader.coverage && (decoded > 0 || reader.coverage.pointsDone === 0)) onBlocks(reader.coverage, decoded);
          } else if (m.kind === 'end') {
            if (shouldStop()) { stop(() => resolve(null)); return; }
            const coverage = reader.finish();
            stop(() => resolve({ coverage, wire: m.wire }));
          } else if (m.kind === 'cancelled') stop(() => resolve(null));
          else stop(() => reject(new Error(m.message)));
        } catch (e) {
          this._worker.postMessage({ id, cancel: true });
          stop(() => reject(e));
        }
      });
      const absolute = new URL(url, document.baseURI).href;
      this.requested.push(absolute);
      this._worker.postMessage({ id, url: absolute, timeOrigin: performance.timeOrigin });
    });
  }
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

// The S-unit scale of the field strength: the layer, the class of a figure
// and the classes' colours. Another layer's scale has the same members.
export const S_UNIT_SCALE = { layer: 'fieldStrengthDb', classOf: sUnitIndex, classes: S_UNITS };

// For each code of the scale's layer: the class it stands for, -1 none
// (kept with the coverage, one table a layer).
function classOfCode(coverage, scale) {
  coverage._classOfCode ??= new Map();
  let table = coverage._classOfCode.get(scale.layer);
  if (!table) {
    const l = coverage.layers.get(scale.layer);
    table = new Int8Array(l.lastCode + 1);
    for (let code = 0; code <= l.lastCode; code++) {
      const value = coverage.valueOfCode(scale.layer, code);
      table[code] = value == null ? -1 : scale.classOf(value);
    }
    coverage._classOfCode.set(scale.layer, table);
  }
  return table;
}

// Paints one path, hour and frequency of a layer (the field strength unless
// another scale is given) into the canvas, one pixel a cell (a cell still to
// come as its preview's cell, if the coverage has a preview); cells with no
// value (no signal, or not yet arrived) stay transparent.
export function paintCoverage(canvas, coverage, pathIndex, utcHour, freqIndex, scale = S_UNIT_SCALE) {
  if (canvas.width !== coverage.cols) canvas.width = coverage.cols;
  if (canvas.height !== coverage.rows) canvas.height = coverage.rows;
  const ctx = canvas.getContext('2d');
  const image = ctx.createImageData(coverage.cols, coverage.rows);
  const codes = coverage.shownCodes(scale.layer, pathIndex, utcHour, freqIndex);
  const classOf = classOfCode(coverage, scale);
  const data = image.data;
  for (let i = 0; i < codes.length; i++) {
    const s = classOf[codes[i]];
    if (s < 0) continue;
    const rgb = scale.classes[s].rgb;
    data[4 * i] = rgb[0];
    data[4 * i + 1] = rgb[1];
    data[4 * i + 2] = rgb[2];
    data[4 * i + 3] = COVERAGE_ALPHA;
  }
  ctx.putImageData(image, 0, 0);
}
