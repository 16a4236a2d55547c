// The reception figures on the page: the colour classes of the circuit
// reliability and of the SNR (the coverage layers and the reliability table
// draw on them), the coverage layers the page can show, and the reliability
// table of a path by hour and frequency. Plain functions of the API's
// figures, without the page's document.

// Ten classes of reliability, 10 points each (the last one 90 to 100 %), on
// matplotlib's "plasma" scale (perceptually uniform, colour-blind safe):
// brighter is more reliable.
const RELIABILITY_RGB = [
  [13, 8, 135], [70, 3, 159], [114, 1, 168], [156, 23, 158], [189, 55, 134],
  [216, 87, 107], [237, 121, 83], [251, 159, 58], [253, 202, 38], [240, 249, 33],
];
const RELIABILITY_STEP_PCT = 10;

// Ten classes of SNR in dB-Hz, 10 dB each from 0 (below 0 the first, 80 and
// up the last), on ColorBrewer's "YlGnBu" scale reversed (colour-blind
// safe; sampled by matplotlib): brighter is a higher SNR.
const SNR_RGB = [
  [8, 29, 88], [31, 47, 135], [35, 77, 160], [32, 114, 177], [36, 152, 193],
  [66, 182, 196], [115, 200, 189], [171, 222, 183], [214, 239, 179], [241, 250, 186],
];
const SNR_STEP_DB = 10;

const css = (rgb) => `rgb(${rgb.join(',')})`;

// The classes of a scale: { label, rgb, css, from, to } (to null for the last).
export const RELIABILITY_CLASSES = RELIABILITY_RGB.map((rgb, i) => ({
  from: i * RELIABILITY_STEP_PCT,
  to: i + 1 < RELIABILITY_RGB.length ? (i + 1) * RELIABILITY_STEP_PCT : null,
  label: i + 1 < RELIABILITY_RGB.length ? `${i * RELIABILITY_STEP_PCT}–${(i + 1) * RELIABILITY_STEP_PCT - 1} %`
    : `${i * RELIABILITY_STEP_PCT}–100 %`,
  rgb, css: css(rgb),
}));
export const SNR_CLASSES = SNR_RGB.map((rgb, i) => ({
  from: i === 0 ? null : (i - 1) * SNR_STEP_DB,
  to: i + 1 < SNR_RGB.length ? i * SNR_STEP_DB : null,
  label: i === 0 ? 'below 0 dB-Hz' : i + 1 < SNR_RGB.length ? `${(i - 1) * SNR_STEP_DB} to ${i * SNR_STEP_DB - 1} dB-Hz`
    : `${(i - 1) * SNR_STEP_DB} dB-Hz and up`,
  rgb, css: css(rgb),
}));

// The whole per cent of a reliability (0..1), as the coverage's layer sends it.
export const reliabilityPct = (fraction) => Math.round(100 * fraction);

// The class of a reliability (a fraction 0..1), -1 for none (null).
export function reliabilityClassIndex(fraction) {
  if (fraction == null || !Number.isFinite(fraction)) return -1;
  const pct = reliabilityPct(fraction);
  return Math.max(0, Math.min(RELIABILITY_CLASSES.length - 1, Math.floor(pct / RELIABILITY_STEP_PCT)));
}

// The class of an SNR in dB-Hz, -1 for none (null).
export function snrClassIndex(dbHz) {
  if (dbHz == null || !Number.isFinite(dbHz)) return -1;
  return Math.max(0, Math.min(SNR_CLASSES.length - 1, 1 + Math.floor(dbHz / SNR_STEP_DB)));
}

// The layers of the coverage the page can show: the compact format's name of
// each, what the coverage request must ask for (layers=), and its scale.
export const COVERAGE_LAYERS = {
  signal: { layer: 'fieldStrengthDb', request: null, title: 'Signal' },
  snr: { layer: 'snrDbHz', request: 'snrDbHz', title: 'SNR', classes: SNR_CLASSES, classOf: snrClassIndex, unit: 'dB-Hz' },
  reliability: { layer: 'reliability', request: 'reliability', title: 'Reliability', classes: RELIABILITY_CLASSES, classOf: reliabilityClassIndex, unit: '%' },
};

// The layers= value a coverage request needs to show the named layer ('' for none).
export function coverageLayersParameter(shown) {
  const l = COVERAGE_LAYERS[shown];
  return l && l.request ? l.request : '';
}

// The reliability table of a path: rows top to bottom, the user frequencies
// from the highest down, then the hour's FOT; a cell per UTC hour with its
// reliability (0..1), SNR (dB-Hz) and whether it is the hour's best
// frequency (the highest reliability among the user frequencies and the FOT,
// marked only when above 0). From a path of the API's prediction.
export function reliabilityTable(path) {
  const userFreqs = path.hours[0].frequencies.map((f, k) => ({ freqMhz: f.freqMhz, k }));
  userFreqs.sort((a, b) => b.freqMhz - a.freqMhz || a.k - b.k);
  const isBest = (h, freqMhz) => h.bestReliability > 0 && h.bestFreqMhz === freqMhz;
  const cellOf = (h, reception, freqMhz, fot = false) => ({
    utcHour: h.utcHour,
    freqMhz,
    fot,
    reliability: reception ? reception.reliability : null,
    snrDbHz: reception ? reception.snrDbHz : null,
    best: isBest(h, freqMhz),
  });
  const rows = userFreqs.map(({ freqMhz, k }) => ({
    label: `${freqMhz}`,
    fot: false,
    cells: path.hours.map((h) => cellOf(h, h.frequencies[k], freqMhz)),
  }));
  // A user frequency that is the FOT is marked in its own row only.
  rows.push({
    label: 'FOT',
    fot: true,
    cells: path.hours.map((h) => {
      const cell = cellOf(h, h.atFot, h.fotMhz, true);
      cell.best = cell.best && !h.frequencies.some((f) => f.freqMhz === h.fotMhz);
      return cell;
    }),
  });
  return rows;
}

// A cell's figures in words (its hover text).
export function reliabilityCellText(cell, utcHourText) {
  const at = `${cell.fot ? `FOT ${cell.freqMhz.toFixed(1)}` : cell.freqMhz} MHz, ${utcHourText} UTC`;
  if (cell.reliability == null) return `${at}: no figures`;
  const snr = cell.snrDbHz == null ? '' : `, SNR ${cell.snrDbHz.toFixed(1)} dB-Hz`;
  return `${at}: reliability ${reliabilityPct(cell.reliability)} %${snr}${cell.best ? ' (best frequency of the hour)' : ''}`;
}

// An hour's best and lowest reliable frequencies as the table of values
// shows them: the best one as the user typed it, or "FOT 12.3" when the
// hour's FOT is best, "–" when no frequency has any reliability; the lowest
// frequency whose reliability reaches the required one (the library's
// 0.1 MHz grid) to one decimal, "–" when none does. From an hour of the
// API's prediction.
export function hourReliableFrequencies(h) {
  let best = '–';
  if (h.bestReliability > 0) {
    const user = h.frequencies.find((f) => f.freqMhz === h.bestFreqMhz);
    best = user ? `${user.freqMhz}` : `FOT ${h.bestFreqMhz.toFixed(1)}`;
  }
  const lowest = h.lowestReliableFreqMhz == null ? '–' : h.lowestReliableFreqMhz.toFixed(1);
  return { best, lowest };
}
