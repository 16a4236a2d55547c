// Hourly charts of one path (uPlot): MUF, FOT and LUF with the usable band
// between LUF and MUF shaded, and the field strength at each user frequency.
// The legend under each chart gives the values of the hour under the cursor.
import { NO_SIGNAL_BELOW_DB, sUnitLabel } from './coverage.js';

const HOURS = Array.from({ length: 24 }, (_, i) => i + 1);
// Okabe-Ito's colour-blind safe colours, then three more of Tol's.
const FREQ_COLOURS = ['#E69F00', '#56B4E9', '#009E73', '#CC79A7', '#0072B2', '#D55E00',
  '#000000', '#999999', '#882255', '#44AA99', '#F0E442'];

const mhz = (u, v) => (v == null ? '–' : `${v.toFixed(1)} MHz`);

function hourAxis() {
  return { label: 'UTC hour', values: (u, vals) => vals.map((v) => String(v)), incrs: [1, 2, 3, 6] };
}

// The width of a chart in its box (measured once the box shows something).
function chartWidth(el) {
  const style = getComputedStyle(el);
  const inner = el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return Math.max(240, Math.floor(inner || 320));
}

// A signal value to draw: null when the frequency has no mode or no signal.
function signalDb(f) {
  return f && f.mode && f.fieldStrengthDb >= NO_SIGNAL_BELOW_DB ? f.fieldStrengthDb : null;
}

// The UTC hours of a path in which the LUF is at or above the MUF: no
// frequency is usable (ionhop-plot hatches the same hours).
export function closedHours(path) {
  return path.hours.filter((h) => h.lufMhz >= h.mufMhz).map((h) => h.utcHour);
}

// A uPlot plugin that hatches the given hours across the plot area.
function closedHoursPlugin(hours) {
  return {
    hooks: {
      draw: [(u) => {
        if (hours.length === 0) return;
        const { ctx } = u;
        const { top, height, left, width } = u.bbox;
        ctx.save();
        ctx.beginPath();
        ctx.rect(left, top, width, height);
        ctx.clip();
        ctx.strokeStyle = 'rgba(90, 90, 90, 0.45)';
        ctx.lineWidth = 1;
        const step = 6 * devicePixelRatio;
        for (const h of hours) {
          const x0 = Math.max(left, u.valToPos(h - 0.5, 'x', true));
          const x1 = Math.min(left + width, u.valToPos(h + 0.5, 'x', true));
          ctx.fillStyle = 'rgba(120, 120, 120, 0.12)';
          ctx.fillRect(x0, top, x1 - x0, height);
          ctx.beginPath();
          for (let x = x0 - height; x < x1; x += step) {
            ctx.moveTo(Math.max(x, x0), top + height - (Math.max(x, x0) - x));
            ctx.lineTo(Math.min(x + height, x1), top + height - (Math.min(x + height, x1) - x));
          }
          ctx.stroke();
        }
        ctx.restore();
      }],
    },
  };
}

export function frequencyChartSeries(path) {
  const freqs = path.hours[0].frequencies.map((f) => f.freqMhz);
  return freqs.map((freq, k) => ({
    freq,
    values: path.hours.map((h) => signalDb(h.frequencies[k])),
  }));
}

// Draws the two charts of a path into el (replacing what was there) and
// returns them, so the page can move their cursors to its hour.
export function drawPathCharts(el, path, title) {
  el.replaceChildren();
  const heading = document.createElement('h3');
  heading.textContent = `${title}: ${Math.round(path.distanceKm)} km, azimuth ${path.azimuth1Deg.toFixed(1)}° at site 1, ${path.azimuth2Deg.toFixed(1)}° at site 2`;
  el.append(heading);
  const width = chartWidth(el);

  const band = document.createElement('div');
  band.className = 'chart chart-band';
  el.append(band);
  const muf = path.hours.map((h) => h.mufMhz);
  const fot = path.hours.map((h) => h.fotMhz);
  const luf = path.hours.map((h) => h.lufMhz);
  const closed = closedHours(path);
  el.dataset.closedHours = closed.join(',');
  const bandChart = new uPlot({
    title: closed.length ? 'MUF, FOT, LUF (usable band shaded, closed hours hatched)'
      : 'MUF, FOT, LUF (usable band shaded)',
    plugins: [closedHoursPlugin(closed)],
    width, height: 220,
    scales: { x: { time: false, range: [1, 24] }, y: { range: (u, lo, hi) => [0, Math.ceil((hi + 2) / 5) * 5] } },
    axes: [hourAxis(), { label: 'MHz' }],
    series: [
      { label: 'UTC', value: (u, v) => (v == null ? '–' : `${String(v).padStart(2, '0')}:00`) },
      { label: 'MUF', stroke: '#0072B2', width: 2, value: mhz },
      { label: 'FOT', stroke: '#009E73', width: 2, dash: [6, 4], value: mhz },
      { label: 'LUF', stroke: '#D55E00', width: 2, value: mhz },
    ],
    bands: [{ series: [1, 3], fill: 'rgba(86, 180, 233, 0.25)' }],
  }, [HOURS, muf, fot, luf], band);

  const sig = document.createElement('div');
  sig.className = 'chart chart-signal';
  el.append(sig);
  const freqSeries = frequencyChartSeries(path);
  const signalChart = new uPlot({
    title: 'Signal at each frequency (dB above 1 µV/m)',
    plugins: [closedHoursPlugin(closed)],
    width, height: 220,
    scales: { x: { time: false, range: [1, 24] } },
    axes: [hourAxis(), { label: 'dBµV/m' }],
    series: [
      { label: 'UTC', value: (u, v) => (v == null ? '–' : `${String(v).padStart(2, '0')}:00`) },
      ...freqSeries.map((s, k) => ({
        label: `${s.freq} MHz`,
        stroke: FREQ_COLOURS[k % FREQ_COLOURS.length],
        width: 2,
        points: { show: true, size: 4 },
        value: (u, v) => (v == null ? 'no signal' : `${v} dB ${sUnitLabel(v)}`),
      })),
    ],
  }, [HOURS, ...freqSeries.map((s) => s.values)], sig);
  return [bandChart, signalChart];
}

// Puts each chart's cursor on the given hour, so its legend shows that hour's values.
export function showHour(charts, utcHour) {
  for (const u of charts) {
    const left = u.valToPos(utcHour, 'x');
    u.setCursor({ left, top: u.bbox.height / devicePixelRatio / 2 });
  }
}

export function resizeCharts(charts, el) {
  const width = chartWidth(el);
  for (const u of charts) u.setSize({ width, height: 220 });
}
