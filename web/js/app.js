// The Ionhop page: the circuit form, the map (sites, paths, coverage, night),
// the hour slider, the charts, the downloads and the state kept in the URL.
import { cutSvg } from './antennaplot.js';
import { greatCirclePaths, locatorToLatLong, latLongToLocator, subsolarPoint, nightPolygon } from './geo.js';
import { S_UNITS, NO_SIGNAL_BELOW_DB, useSUnitScale, CoverageFetcher, gridBounds, paintCoverage, sUnitLabel } from './coverage.js';
import { drawPathCharts, showHour, resizeCharts } from './charts.js';
import { stateToFragment, fragmentToState } from './urlstate.js';
import { COVERAGE_LAYERS, RELIABILITY_CLASSES, coverageLayersParameter, hourReliableFrequencies, reliabilityTable, reliabilityCellText, reliabilityPct,
  reliabilityClassIndex } from './reception.js';
import { AMATEUR_BANDS, slotsInBand, rememberBandChoices, toggleBand, useAmateurBands } from './bands.js';
import { CoverageOverlay } from './overlay.js';

const MAX_FREQUENCIES = 11;
const DEFAULT_FREQUENCIES = [7.1, 10.1, 14.2, 18.1, 21.2, 28.5];
const PLAY_STEP_MS = 700;   // time each hour is shown while playing
const DAY_OF_MONTH = 15;    // the terminator is drawn for mid-month
const $ = (id) => document.getElementById(id);

// ---- form and URL state ----

const FIELDS = ['txname', 'lat1', 'long1', 'txantenna', 'txheight', 'txbeam',
  'rxname', 'lat2', 'long2', 'rxantenna', 'rxheight', 'rxbeam', 'month', 'year',
  'activity-kind', 'activity', 'power', 'gain', 'percent', 'minangle', 'ground', 'method',
  'mode', 'requiredsnr', 'noise', 'noise-level', 'requiredreliability', 'grid'];

function buildFrequencyInputs() {
  const box = $('freqs');
  for (let i = 1; i <= MAX_FREQUENCIES; i++) {
    const id = `freq${String(i).padStart(2, '0')}`;
    const wrap = document.createElement('div');
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = `${i}`;
    const input = document.createElement('input');
    Object.assign(input, { id, name: id, type: 'number', step: 'any', min: '0' });
    input.value = DEFAULT_FREQUENCIES[i - 1] ?? '';
    wrap.append(label, input);
    box.append(wrap);
  }
}

const frequencyInput = (i) => $(`freq${String(i + 1).padStart(2, '0')}`);

function frequencies() {
  const out = [];
  for (let i = 0; i < MAX_FREQUENCIES; i++) {
    const v = frequencyInput(i).value.trim();
    if (v !== '' && Number(v) > 0) out.push(v);
  }
  return out;
}

// ---- band buttons ----

// The frequency slots as typed, and the user's frequency in each band.
const frequencySlots = () => Array.from({ length: MAX_FREQUENCIES }, (_, i) => frequencyInput(i).value);
let bandChoices = new Map();

function buildBandButtons() {
  const box = $('bands');
  for (const band of AMATEUR_BANDS) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'band';
    b.textContent = band.name;
    b.dataset.band = band.name;
    b.title = `${band.name}: ${band.lowMhz}–${band.highMhz} MHz`;
    b.addEventListener('click', () => {
      bandChoices = rememberBandChoices(frequencySlots(), bandChoices);
      const slots = toggleBand(frequencySlots(), band, bandChoices);
      if (!slots) { showError(`All ${MAX_FREQUENCIES} frequencies are taken: empty one for ${band.name}.`); return; }
      showError('');
      slots.forEach((text, i) => { frequencyInput(i).value = text; });
      markBands();
      fillCoverageFrequencies();
      markCoverageStale();
      writeUrl();
    });
    box.append(b);
  }
}

// Each band's button pressed while a frequency of the band is given.
function markBands() {
  const slots = frequencySlots();
  for (const b of document.querySelectorAll('#bands button')) {
    const band = AMATEUR_BANDS.find((x) => x.name === b.dataset.band);
    b.setAttribute('aria-pressed', String(slotsInBand(slots, band).length > 0));
  }
}

// The view settings that are not part of the circuit.
const view = { hour: 1, path: 'short', freq: 0, layer: 'signal' };

function writeUrl() {
  const fields = FIELDS.map((f) => [f, $(f).value.trim()]);
  history.replaceState(null, '', `#${stateToFragment(fields, frequencies(), view)}`);
}

function readUrl() {
  const state = fragmentToState(location.hash.slice(1), FIELDS);
  if (!state) return false;
  // A selector filled from the keys takes its value once it has its choices.
  for (const [f, text] of state.fields) {
    if ('choices' in $(f).dataset) $(f).dataset.wanted = text;
    else $(f).value = text;
  }
  if (state.frequencies) {
    for (let i = 1; i <= MAX_FREQUENCIES; i++) $(`freq${String(i).padStart(2, '0')}`).value = state.frequencies[i - 1] ?? '';
  }
  Object.assign(view, state.view);
  return true;
}

// The circuit's keys, from the library's table, the library's S-unit
// scale, its mode presets and its amateur bands (GET api/v1/keys).
let circuitKeys = [];
let modePresets = [];

async function loadCircuitKeys() {
  const response = await fetch('api/v1/keys');
  if (!response.ok) throw new Error(`api/v1/keys: ${response.status}`);
  const answer = await response.json();
  useSUnitScale(answer.sUnitScale);
  circuitKeys = answer.keys;
  modePresets = answer.modePresets;
  useAmateurBands(answer.amateurBands);
  buildBandButtons();
  bandChoices = rememberBandChoices(frequencySlots(), bandChoices);
  markBands();
  fillChoices();
  drawLegend();
}

// The selectors of keys with choices (data-choices): the key's names, its
// default marked, before the page's own options (data-own); the value of
// the URL, else the default.
function fillChoices() {
  for (const key of circuitKeys) {
    const field = $(key.name);
    if (!key.choices || !field || !('choices' in field.dataset)) continue;
    const own = [...field.querySelectorAll('option[data-own]')];
    const options = key.choices.map((name) => {
      const preset = key.name === 'mode' && modePresets.find((p) => p.name === name);
      const notes = [...(name === key.default ? ['default'] : []),
        ...(preset ? [`${preset.bandwidthHz} Hz, ${preset.requiredSnrDbHz.toFixed(1)} dB-Hz`] : [])];
      return new Option(notes.length ? `${name} (${notes.join('; ')})` : name, name);
    });
    field.replaceChildren(...options, ...own);
    const wanted = field.dataset.wanted;
    field.value = wanted && [...field.options].some((o) => o.value === wanted) ? wanted : key.default;
    delete field.dataset.wanted;
  }
  showReceptionFields();
}

// The required SNR's placeholder is the mode's; the noise level is asked
// for only when the noise is given as a level.
function showReceptionFields() {
  const preset = modePresets.find((p) => p.name === $('mode').value);
  $('requiredsnr').placeholder = preset ? `${preset.requiredSnrDbHz.toFixed(1)} (${preset.name})` : '';
  $('noise-level').disabled = $('noise').value !== 'level';
}

// Keys the form gives otherwise than by a field of the key's name: the solar
// activity, as a sunspot number or a solar flux (given to the model as minus
// its value).
// A beam left empty looks toward the other site: no value is sent.
const beamValue = (id) => () => ($(id).value.trim() === '' ? undefined : $(id).value.trim());
const FORM_VALUES = {
  txbeam: beamValue('txbeam'),
  rxbeam: beamValue('rxbeam'),
  // An environment, or the level given (dBW/Hz at 3 MHz); nothing before the choices are in.
  noise: () => {
    const choice = $('noise').value;
    if (choice === '') return undefined;
    return choice === 'level' ? $('noise-level').value.trim() : choice;
  },
  ssn: () => {
    const activity = $('activity').value.trim();
    return $('activity-kind').value === 'flux' && activity !== '' ? String(-Number(activity)) : activity;
  },
};

// The API's query parameters of the circuit, in the order of the keys: each
// key whose form field has the key's name as id (a text as typed, a number
// trimmed), the user frequencies that are given in their order. The sites go
// as latitude and longitude (the locator fields only set those).
function circuitQuery() {
  const q = new URLSearchParams();
  const given = frequencies();
  for (const key of circuitKeys) {
    if (key.kind === 'locator') continue;
    if (key.kind === 'frequency') {
      const mhz = given[Number(key.name.slice('freq'.length)) - 1];
      if (mhz !== undefined) q.set(key.name, mhz);
      continue;
    }
    const field = $(key.name);
    if (FORM_VALUES[key.name]) {
      const value = FORM_VALUES[key.name]();
      if (value !== undefined) q.set(key.name, value);
    }
    // An optional field left empty, or a selector without its choices yet: the key's default.
    else if (field && !(('optional' in field.dataset || 'choices' in field.dataset) && field.value.trim() === '')) {
      q.set(key.name, key.kind === 'text' ? field.value : field.value.trim());
    }
  }
  return q;
}

// The coverage's request: the circuit, the grid and the layers the shown one needs.
function coverageQuery() {
  const q = gridQuery(circuitQuery());
  const layers = coverageLayersParameter(view.layer);
  if (layers) q.set('layers', layers);
  return q;
}

function gridQuery(q) {
  const cell = Number($('grid').value);
  q.set('nb-lat', String(Math.round(180 / cell)));
  q.set('nb-long', String(Math.round(360 / cell)));
  return q;
}

function site(n) {
  return { lat: Number($(`lat${n}`).value), long: Number($(`long${n}`).value) };
}

function validSite(s) {
  return Number.isFinite(s.lat) && Number.isFinite(s.long) && Math.abs(s.lat) <= 90 && Math.abs(s.long) <= 180;
}

function setSite(n, lat, long) {
  $(`lat${n}`).value = lat.toFixed(3);
  $(`long${n}`).value = long.toFixed(3);
  $(`locator${n}`).value = latLongToLocator(lat, long);
}

// A site moved on the map (a click, a drag) is no longer the place its name
// names: the name is cleared, so that the report and the PNG do not label
// the new place with the old name.
function moveSite(n, lat, long) {
  setSite(n, lat, long);
  $(n === 1 ? 'txname' : 'rxname').value = '';
}

// ---- the map ----

const map = L.map('map', {
  crs: L.CRS.EPSG4326,
  center: [0, 0],
  zoom: 1,
  zoomSnap: 0.25,
  // At zoom 0 the world is 512 px wide in this projection: a phone's map
  // (some 370 px) needs the zooms below it to show the whole world.
  minZoom: -1,
  maxZoom: 8,
  maxBounds: [[-90, -180], [90, 180]],
  maxBoundsViscosity: 1,
  worldCopyJump: false,
  attributionControl: true,
  keyboard: true,
});
// The whole earth in view, as the container's size allows.
function fitWorld() {
  map.invalidateSize();
  map.fitBounds([[-80, -180], [80, 180]], { animate: false });
}
fitWorld();
map.attributionControl.setPrefix(false);
map.attributionControl.addAttribution('Natural Earth');
// Land under the coverage (overlayPane, 400); coastlines, night and paths above it.
for (const [name, z] of [['basePane', 300], ['coastPane', 420], ['nightPane', 450], ['pathPane', 460]]) {
  map.createPane(name).style.zIndex = String(z);
}
const baseRenderer = L.canvas({ pane: 'basePane', padding: 0.1 });
const coastRenderer = L.canvas({ pane: 'coastPane', padding: 0.1 });
const nightRenderer = L.canvas({ pane: 'nightPane', padding: 0.1 });
const pathRenderer = L.canvas({ pane: 'pathPane', padding: 0.1 });

// The land, the borders and the coastline, made from the TopoJSON by a worker
// (basemap-worker.js) in parts of some 10,000 points, each part added to the
// map in a task of its own at background priority: a coverage that arrives
// meanwhile is read and drawn first, and no part holds it up for long.
const BASEMAP_STYLES = {
  land: { renderer: baseRenderer, interactive: false, style: { stroke: false, fillColor: '#3b4656', fillOpacity: 1 } },
  borders: { renderer: coastRenderer, interactive: false, style: { color: '#9aa6b5', weight: 0.5, opacity: 0.6, fill: false } },
  coast: { renderer: coastRenderer, interactive: false, style: { color: '#c3ccd6', weight: 0.8, opacity: 0.8, fill: false } },
};
// Runs work in a task of background priority (after the tasks of the
// default one, such as the coverage's pieces); resolves to its result.
const inBackground = (work) => (globalThis.scheduler && scheduler.postTask
  ? scheduler.postTask(work, { priority: 'background' })
  : new Promise((resolve) => setTimeout(() => resolve(work()), 0)));

function loadCoastlines() {
  return new Promise((resolve, reject) => {
    const worker = new Worker('js/basemap-worker.js');
    let added = Promise.resolve();
    let viewSet = false;
    const fail = (message) => {
      worker.terminate();
      reject(new Error(message));
    };
    // Each message is taken in a background task of its own, in order: even
    // reading a layer's data (its structured clone) waits for the coverage.
    const take = (m) => {
      if (m.error) throw new Error(m.error);
      if (m.done) {
        worker.terminate();
        resolve();
        return;
      }
      // The view first, so that each layer is projected once, as it is added.
      if (!viewSet) {
        fitWorld();
        viewSet = true;
      }
      L.geoJSON(m.geoJson, BASEMAP_STYLES[m.layer]).addTo(map);
    };
    worker.onmessage = (e) => {
      added = added.then(() => inBackground(() => take(e.data)));
      added.catch((err) => fail(err.message));
    };
    worker.onerror = (e) => {
      e.preventDefault();
      fail(e.message);
    };
    worker.postMessage({ url: new URL('vendor/world-atlas/countries-50m.json', document.baseURI).href });
  });
}

L.Icon.Default.imagePath = 'vendor/leaflet/images/';
const markers = [1, 2].map((n) => {
  const m = L.marker([0, 0], { draggable: true, keyboard: true, title: `Site ${n}`, alt: `Site ${n}`,
    icon: new L.Icon.Default({ className: `site-marker site-${n}` }) });
  m.bindTooltip(String(n), { permanent: true, direction: 'right', offset: [8, -20], className: `site-label site-label-${n}` });
  m.on('dragend', () => {
    const p = m.getLatLng();
    moveSite(n, p.lat, L.Util.wrapNum(p.lng, [-180, 180], true));
    drawSites();
    predict();
  });
  return m;
});

map.on('click', (e) => {
  const n = Number(document.querySelector('input[name="place"]:checked').value);
  moveSite(n, e.latlng.lat, L.Util.wrapNum(e.latlng.lng, [-180, 180], true));
  drawSites();
  predict();
});

let pathLayer = null;
function drawSites() {
  const s1 = site(1), s2 = site(2);
  [s1, s2].forEach((s, i) => {
    if (validSite(s)) markers[i].setLatLng([s.lat, s.long]).addTo(map);
    else markers[i].remove();
  });
  if (pathLayer) pathLayer.remove();
  pathLayer = null;
  if (!validSite(s1) || !validSite(s2)) return;
  const gc = greatCirclePaths(s1, s2);
  if (!gc) return;
  pathLayer = L.layerGroup([
    L.polyline(gc.long, { renderer: pathRenderer, color: '#9fd4ff', weight: 2, dashArray: '7 6', opacity: 0.95, interactive: false }),
    L.polyline(gc.short, { renderer: pathRenderer, color: '#ff8c1a', weight: 3, opacity: 1, interactive: false }),
  ]).addTo(map);
}

let nightLayer = null;
function drawNight() {
  if (nightLayer) nightLayer.remove();
  const sun = subsolarPoint(Number($('month').value), DAY_OF_MONTH, view.hour);
  const night = nightPolygon(sun);
  nightLayer = L.layerGroup([
    L.polygon(night, { renderer: nightRenderer, interactive: false, stroke: false, fillColor: '#000000', fillOpacity: 0.4 }),
    // The terminator itself: the polygon's edge without its closing along the pole.
    L.polyline(night.slice(0, -2), { renderer: nightRenderer, interactive: false, color: '#e8d98a', weight: 1, opacity: 0.7 }),
  ]).addTo(map);
}

// ---- coverage ----

let coverage = null;          // the decoded coverage of the last request (filling in while it arrives)
let coverageKey = '';         // its request once complete, to skip a request that would not change it
// Of the last coverage request, ms from the request: the first cells drawn,
// the last block decoded; and the cells.
let coverageTiming = null;
// Reads the coverage off the main thread; made at once, so the first request does not wait for it.
const coverageFetcher = new CoverageFetcher();
const coverageCanvas = document.createElement('canvas');
coverageCanvas.id = 'coverage-canvas';
let coverageOverlay = null;

// The scale of the coverage layer shown: the S-unit scale for the signal;
// the signal's while the coverage there is has no layer of the one chosen
// (until the request for it is answered).
function shownScale() {
  const l = COVERAGE_LAYERS[view.layer];
  if (!l.classes || !coverage || !coverage.hasLayer(l.layer)) return undefined;
  return { layer: l.layer, classOf: l.classOf, classes: l.classes };
}
function shownLayer() { return shownScale() ? view.layer : 'signal'; }

function paintCoverageLayer() {
  if (!coverage || coverage.freqCount === 0) {
    if (coverageOverlay) coverageOverlay.remove();
    coverageOverlay = null;
    return;
  }
  const freq = Math.min(view.freq, coverage.freqCount - 1);
  paintCoverage(coverageCanvas, coverage, Math.max(0, coverage.header.paths.indexOf(view.path)), view.hour, freq, shownScale());
  const bounds = gridBounds(coverage);
  if (!coverageOverlay) coverageOverlay = new CoverageOverlay(coverageCanvas, bounds, { opacity: coverageOpacity() });
  else coverageOverlay.setBounds(L.latLngBounds(bounds));
  showCoverageLayer();
}

// The coverage shown or not (#cov-show), and how opaque (#cov-opacity, percent).
function coverageOpacity() { return Number($('cov-opacity').value) / 100; }
function showCoverageLayer() {
  if (!coverageOverlay) return;
  coverageOverlay.setOpacity(coverageOpacity());
  if ($('cov-show').checked) coverageOverlay.addTo(map);
  else coverageOverlay.remove();
}

// The coverage's request, site 2 left out (the coverage does not depend on it).
function coverageRequestKey() {
  const cq = gridQuery(circuitQuery());
  cq.delete('lat2'); cq.delete('long2'); cq.delete('rxname');
  return cq.toString();
}

// A coverage request without the keys that change only the reception (the
// keys' receptionOnly): what a coverage of the signal depends on.
function signalPart(key) {
  const q = new URLSearchParams(key);
  for (const k of circuitKeys) if (k.receptionOnly) q.delete(k.name);
  return q.toString();
}

// Whether the coverage there is answers the form for the layer shown: the
// same circuit, and for the SNR or the reliability the same reception keys.
function coverageFitsForm() {
  if (!coverage || coverageKey === '') return false;
  const key = coverageRequestKey();
  return COVERAGE_LAYERS[view.layer].request ? key === coverageKey : signalPart(key) === signalPart(coverageKey);
}

// A coverage shown for other circuit values than the form's (the month
// changed, say) is marked as stale until the next prediction replaces it.
function markCoverageStale() {
  const stale = Boolean(coverage) && coverageKey !== '' && !coverageFitsForm();
  $('coverage-stale').hidden = !stale;
  document.body.dataset.coverageStale = String(stale);
  $('map').classList.toggle('coverage-stale', stale);
}

// The coverage at the point under the pointer: the cell's signal and MUF.
const cellInfo = L.control({ position: 'bottomleft' });
cellInfo.onAdd = () => {
  const div = L.DomUtil.create('div', 'cell-info');
  div.setAttribute('aria-live', 'off');
  div.hidden = true;
  return div;
};
cellInfo.addTo(map);
map.on('mousemove', (e) => {
  const div = cellInfo.getContainer();
  // The figures drawn there: the cell's own, or the preview's while it stands in.
  const at = coverage && coverage.freqCount > 0 && coverage.shownCellAt(e.latlng.lat, e.latlng.lng);
  if (!at) { div.hidden = true; return; }
  const { coverage: shown, cell } = at;
  const pathIndex = Math.max(0, shown.header.paths.indexOf(view.path));
  const freq = Math.min(view.freq, shown.freqCount - 1);
  const db = shown.valueAt('fieldStrengthDb', pathIndex, view.hour, freq, cell.index);
  const muf = shown.valueAt('mufMhz', pathIndex, view.hour, 0, cell.index);
  // The top code stands for its figure and more (S9+ and up).
  const orMore = shown.atTopAt('fieldStrengthDb', pathIndex, view.hour, freq, cell.index) ? ' or more' : '';
  let signal = db != null && db >= NO_SIGNAL_BELOW_DB ? `${db} dB${orMore} (${sUnitLabel(db)})` : 'no signal';
  const layer = shownLayer();
  if (layer !== 'signal' && signal !== 'no signal') {
    const l = COVERAGE_LAYERS[layer];
    const value = shown.valueAt(l.layer, pathIndex, view.hour, freq, cell.index);
    const top = shown.atTopAt(l.layer, pathIndex, view.hour, freq, cell.index) && layer === 'snr' ? ' or more' : '';
    signal = value == null ? 'no figure' : layer === 'snr' ? `SNR ${Math.round(value)} dB-Hz${top}, ${signal}`
      : `reliability ${reliabilityPct(value)} %, ${signal}`;
  }
  div.textContent = `${shown.rowLatDeg[cell.row].toFixed(1)}°, ${shown.colLongDeg[cell.col].toFixed(1)}°: ` +
    `${signal} at ${shown.header.frequenciesMhz[freq]} MHz; MUF ${muf.toFixed(1)} MHz`;
  div.hidden = false;
});
map.on('mouseout', () => { cellInfo.getContainer().hidden = true; });

function drawLegend() {
  const box = $('legend');
  box.replaceChildren();
  const title = document.createElement('p');
  title.className = 'legend-title';
  const freqs = coverage ? coverage.header.frequenciesMhz : [];
  const freq = freqs[Math.min(view.freq, freqs.length - 1)];
  const layer = shownLayer();
  box.dataset.layer = layer;
  const what = COVERAGE_LAYERS[layer].title;
  title.textContent = freq ? `${what} at ${freq} MHz, ${view.path} path, ${String(view.hour).padStart(2, '0')}:00 UTC${layer === 'signal' ? '' : receptionWords()}`
    : `${what} (run a prediction with at least one frequency)`;
  const list = document.createElement('ul');
  const item = (css, label, range) => {
    const li = document.createElement('li');
    const sw = document.createElement('span');
    sw.className = 'swatch';
    if (css) sw.style.background = css; else sw.classList.add('empty');
    const text = document.createElement('span');
    text.innerHTML = `<b>${label}</b> ${range}`;
    li.append(sw, text);
    list.append(li);
  };
  if (layer === 'signal') {
    item(null, 'none', `below ${NO_SIGNAL_BELOW_DB} dB`);
    for (const s of S_UNITS) item(s.css, s.label, s.toDb == null ? `${s.fromDb} dB and up` : `${s.fromDb} to ${s.toDb - 1} dB`);
  } else {
    item(null, 'none', 'no signal');
    for (const c of COVERAGE_LAYERS[layer].classes) item(c.css, c.label, '');
  }
  box.append(title, list);
}

// The mode and its requirement, as the prediction asked for with the
// coverage took them: " (FT8, 13.0 dB-Hz needed)".
let coverageReception = null;
function receptionWords() {
  const r = coverageReception;
  return r ? ` (${r.mode}, ${r.requiredSnrDbHz.toFixed(1)} dB-Hz needed)` : '';
}

function fillCoverageFrequencies() {
  const sel = $('cov-freq');
  const freqs = coverage ? coverage.header.frequenciesMhz : frequencies().map(Number);
  sel.replaceChildren(...freqs.map((f, i) => new Option(`${f} MHz`, String(i))));
  if (view.freq >= freqs.length) view.freq = 0;
  sel.value = String(view.freq);
}

// ---- the hour ----

let charts = [];
function setHour(hour) {
  view.hour = hour;
  $('hour').value = String(hour);
  $('hour-out').value = `${String(hour).padStart(2, '0')}:00`;
  $('hour').setAttribute('aria-valuetext', `${String(hour).padStart(2, '0')}:00 UTC`);
  drawNight();
  paintCoverageLayer();
  drawLegend();
  showHour(charts, hour);
  highlightTableRow();
  markReliabilityHour();
  drawAntennaPlots();
  writeUrl();
}

// Each typed antenna's elevation cut toward the other site, on the path and
// at the frequency of the coverage controls, with the hour's take-off angle.
function drawAntennaPlots() {
  const box = $('antenna-plots');
  const path = prediction && prediction.paths.find((p) => p.path === view.path);
  const cuts = path && path.antennaCuts;
  const hour = path && path.hours[view.hour - 1];
  const signal = hour && hour.frequencies[view.freq];
  const figures = [];
  for (const [end, name] of [['tx', 'Site 1'], ['rx', 'Site 2']]) {
    const cut = cuts && cuts[end];
    const gains = cut && cut.gainsDbi[view.freq];
    if (!gains || gains.length === 0) continue;
    const antenna = prediction.circuit[`${end}Antenna`];
    const label = `${name}: ${antenna.type}, ${signal.freqMhz} MHz, ${view.path} path, elevation cut toward ${end === 'tx' ? 'site 2' : 'site 1'}`;
    figures.push(`<figure data-end="${end}">${cutSvg(gains, signal.mode ? signal.elevationDeg : null, label)}`
      + `<figcaption>${name} ${antenna.type}${antenna.heightM != null ? ` ${antenna.heightM} m` : ''}, ${signal.freqMhz} MHz</figcaption></figure>`);
  }
  box.innerHTML = figures.join('');
  box.hidden = figures.length === 0;
}

let playTimer = null;
function setPlaying(on) {
  if (playTimer) clearInterval(playTimer);
  playTimer = on ? setInterval(() => setHour((view.hour % 24) + 1), PLAY_STEP_MS) : null;
  $('play').textContent = on ? 'Pause' : 'Play';
  $('play').setAttribute('aria-pressed', String(on));
}

// ---- prediction ----

let prediction = null;

function drawTable() {
  const box = $('table');
  if (!prediction) { box.replaceChildren(); return; }
  const table = document.createElement('table');
  const freqs = prediction.paths[0].hours[0].frequencies.map((f) => f.freqMhz);
  const reception = prediction.circuit.reception;
  const head = ['Path', 'UTC', 'LUF', 'MUF', 'FOT', ...freqs.map((f) => `${f} MHz (dB)`)];
  if (reception) head.push('Best', `≥ ${Math.round(100 * reception.requiredReliability)} % from`);
  table.innerHTML = `<caption>Hourly values (MHz; signal in dB above 1 µV/m)</caption><thead><tr>${head.map((h) => `<th scope="col">${h}</th>`).join('')}</tr></thead>`;
  const body = document.createElement('tbody');
  for (const p of prediction.paths) {
    for (const h of p.hours) {
      const tr = document.createElement('tr');
      tr.dataset.path = p.path;
      tr.dataset.hour = String(h.utcHour);
      const sig = h.frequencies.map((f) => (f.mode && f.fieldStrengthDb >= NO_SIGNAL_BELOW_DB ? String(f.fieldStrengthDb) : '–'));
      const cells = [p.path, String(h.utcHour).padStart(2, '0'), h.lufMhz.toFixed(1), h.mufMhz.toFixed(1), h.fotMhz.toFixed(1), ...sig];
      if (reception) {
        const { best, lowest } = hourReliableFrequencies(h);
        cells.push(best, lowest);
      }
      tr.innerHTML = cells.map((c) => `<td>${c}</td>`).join('');
      body.append(tr);
    }
  }
  table.append(body);
  box.replaceChildren(table);
  highlightTableRow();
}

function highlightTableRow() {
  for (const tr of document.querySelectorAll('#table tr.current')) tr.classList.remove('current');
  for (const tr of document.querySelectorAll(`#table tr[data-hour="${view.hour}"]`)) tr.classList.add('current');
}

function drawCharts() {
  charts = [];
  if (!prediction) return;
  for (const p of prediction.paths) {
    const box = $(`charts-${p.path}`);
    charts.push(...drawPathCharts(box, p, p.path === 'short' ? 'Short path' : 'Long path'));
    if (p.hours[0].atFot) box.append(reliabilityFigure(p));
  }
  showHour(charts, view.hour);
  markReliabilityHour();
}

// A path's reliability by hour (across, UTC) and frequency (up, the FOT at
// the bottom): a colour table, the best frequency of each hour starred, a
// legend in per cent; each cell's figures in its title.
function reliabilityFigure(path) {
  const r = prediction.circuit.reception;
  const figure = document.createElement('figure');
  figure.className = 'reliability-chart';
  figure.dataset.path = path.path;
  const caption = document.createElement('figcaption');
  caption.textContent = `Reliability: ${r.mode}, ${r.requiredSnrDbHz.toFixed(1)} dB-Hz needed, `
    + `noise ${typeof r.noise === 'number' ? `${r.noise} dBW/Hz at 3 MHz` : r.noise}; ★ best frequency of the hour`;
  const table = document.createElement('table');
  const body = document.createElement('tbody');
  for (const row of reliabilityTable(path)) {
    const tr = document.createElement('tr');
    if (row.fot) tr.className = 'fot';
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = row.label;
    tr.append(th);
    for (const cell of row.cells) {
      const td = document.createElement('td');
      const hour = String(cell.utcHour).padStart(2, '0');
      td.dataset.hour = String(cell.utcHour);
      td.dataset.freq = String(cell.freqMhz);
      td.title = reliabilityCellText(cell, hour);
      if (cell.reliability != null) {
        const k = reliabilityClassIndex(cell.reliability);
        td.style.background = RELIABILITY_CLASSES[k].css;
        td.dataset.pct = String(reliabilityPct(cell.reliability));
        if (k >= RELIABILITY_CLASSES.length / 2) td.classList.add('light');
      }
      if (cell.best) {
        td.classList.add('best');
        td.textContent = '★';
      }
      tr.append(td);
    }
    body.append(tr);
  }
  const foot = document.createElement('tfoot');
  const hours = document.createElement('tr');
  hours.innerHTML = `<th scope="col">MHz</th>${path.hours.map((h) => `<th scope="col">${h.utcHour % 3 === 0 ? h.utcHour : ''}</th>`).join('')}`;
  foot.append(hours);
  table.append(body, foot);
  const legend = document.createElement('ul');
  legend.className = 'reliability-legend';
  legend.innerHTML = RELIABILITY_CLASSES.map((c) => `<li><span class="swatch" style="background:${c.css}"></span>${c.label}</li>`).join('');
  const axis = document.createElement('p');
  axis.className = 'reliability-axis';
  axis.textContent = 'UTC hour';
  figure.append(caption, table, axis, legend);
  return figure;
}

// The column of the hour on the slider, outlined in each reliability table.
function markReliabilityHour() {
  for (const td of document.querySelectorAll('.reliability-chart td.current')) td.classList.remove('current');
  for (const td of document.querySelectorAll(`.reliability-chart td[data-hour="${view.hour}"]`)) td.classList.add('current');
}

// What the reader noted about an accepted circuit (the server's
// Ionhop-Warnings header, a JSON array of lines): a key that is not used, a
// default taken. None: the list hidden.
function showWarnings(header) {
  let lines = [];
  try { lines = header ? JSON.parse(header) : []; } catch { lines = []; }
  const box = $('warnings');
  box.replaceChildren(...lines.map((line) => Object.assign(document.createElement('li'), { textContent: line })));
  box.hidden = lines.length === 0;
}

function showError(message) {
  const el = $('error');
  el.hidden = !message;
  el.textContent = message || '';
}

// The message of a refused request: the server's JSON names the parameter,
// the value and what is accepted.
async function refusal(response) {
  const text = await response.text();
  try {
    const j = JSON.parse(text);
    return j.error && typeof j.error === 'object' ? j.error.message || JSON.stringify(j.error)
      : j.message || j.error || text;
  } catch {
    return `${response.status} ${response.statusText}: ${text}`;
  }
}

function updateDownloads() {
  const q = circuitQuery().toString();
  $('dl-report').href = `api/v1/report?${q}`;
  $('dl-json').href = `api/v1/prediction?${q}`;
  $('dl-map').href = `api/v1/map?${gridQuery(circuitQuery()).toString()}`;
}

// A first picture at once: beside a fine grid (at least 16 of its cells to
// one of this grid's), the same coverage on this coarse grid is asked for.
// Its sweep takes a sixteenth of the time or less, so the whole world is
// drawn from it while the fine blocks are still on their way, and each of
// its cells gives way to the fine cells as they come.
const PREVIEW_GRID = { rows: 45, cols: 90 };
const PREVIEW_MIN_CELLS_PER_CELL = 16;

// The preview's request for a coverage request, or null when its grid is not
// fine enough to want one.
function previewQuery(query) {
  const rows = Number(query.get('nb-lat')), cols = Number(query.get('nb-long'));
  if (rows * cols < PREVIEW_MIN_CELLS_PER_CELL * PREVIEW_GRID.rows * PREVIEW_GRID.cols) return null;
  const q = new URLSearchParams(query);
  q.set('nb-lat', String(PREVIEW_GRID.rows));
  q.set('nb-long', String(PREVIEW_GRID.cols));
  return q;
}

// The wire figures of a request, ms from the page's request.
const wireFrom = (w, started) => w && { firstByteMs: w.firstByteMs - started, lastByteMs: w.lastByteMs - started,
  encodedBytes: w.encodedBytes, decodedBytes: w.decodedBytes };

// Reads the coverage of a request as it arrives, with its preview for a fine
// grid: the layer shows the preview until the fine coverage's header is in,
// then the cells that have come and the preview's for the others,
// repainted once per frame, until the last block.
// onFirstPicture() is called at the first frame that shows the whole map (from
// the preview or the cells' own), or, with no preview to come, at the first
// frame with cells.
async function streamCoverage(query, serial, key, started, onFirstPicture = () => {}) {
  // Ms from the request: firstDrawnMs, the first frame with cells of the
  // grid asked for; wholeMapDrawnMs, the first frame with every cell drawn
  // (from the preview or its own); lastDecodedMs, the last block decoded.
  // paintsBeforeLast: frames drawn while blocks were still to come, of
  // which previewPaints with preview cells. wire, previewWire: the requests'
  // first and last byte and their bytes, from their Resource Timing.
  const timing = { query: String(query), firstDrawnMs: null, wholeMapDrawnMs: null, lastDecodedMs: null, cells: 0, paintsBeforeLast: 0,
    previewPaints: 0, preview: null, wire: null, previewWire: null };
  const pq = previewQuery(query);
  let fine = null, preview = null, previewToCome = Boolean(pq), over = false, frame = 0;
  const stale = () => serial !== requestSerial;
  const show = () => {
    if (stale() || over) return;
    const shown = fine || preview;
    if (fine) fine.usePreview(preview);
    if (coverage !== shown) {
      coverage = shown;
      fillCoverageFrequencies();
      drawLegend();
    }
    if (frame) return;
    frame = requestAnimationFrame(() => {
      frame = 0;
      if (stale() || over) return;
      paintCoverageLayer();
      const now = performance.now() - started;
      const fromPreview = coverage === preview || Boolean(fine && fine.preview && fine.pointsDone < fine.cells);
      if (timing.firstDrawnMs == null && fine && fine.pointsDone > 0) timing.firstDrawnMs = now;
      if (timing.wholeMapDrawnMs == null && ((fine && fine.pointsDone === fine.cells)
          || (fromPreview && preview.pointsDone === preview.cells))) timing.wholeMapDrawnMs = now;
      if (timing.wholeMapDrawnMs != null || (!previewToCome && fine && fine.pointsDone > 0)) onFirstPicture();
      if (!fine || fine.pointsDone < fine.cells) timing.paintsBeforeLast++;
      if (fromPreview) timing.previewPaints++;
    });
  };
  if (pq) {
    timing.preview = { rows: PREVIEW_GRID.rows, cols: PREVIEW_GRID.cols };
    // The preview is a help only: one refused (the server busy) or failed leaves the fine coverage to come alone.
    const noPreview = () => { previewToCome = false; };
    coverageFetcher.read(`api/v1/coverage?${pq}`, (partial) => { preview = partial; show(); }, () => stale() || over)
      .then((answer) => {
        if (!answer || !answer.coverage) {
          noPreview();
          return;
        }
        preview = answer.coverage;
        timing.previewWire = wireFrom(answer.wire, started);
        show();
      }, noPreview);
  }
  let answer;
  try {
    answer = await coverageFetcher.read(`api/v1/coverage?${query}`, (partial) => { fine = partial; show(); }, stale);
  } finally {
    over = true;
    if (fine) fine.usePreview(null);
  }
  if (answer === null || stale()) return;
  if (answer.refused) throw new Error(await refusal(answer.refused));
  const whole = answer.coverage;
  timing.lastDecodedMs = performance.now() - started;
  timing.cells = whole.cells;
  if (timing.firstDrawnMs == null) timing.firstDrawnMs = timing.lastDecodedMs;
  if (timing.wholeMapDrawnMs == null) timing.wholeMapDrawnMs = timing.lastDecodedMs;
  timing.wire = wireFrom(answer.wire, started);
  coverage = whole;
  coverageKey = key;
  coverageTiming = timing;
}

let requestSerial = 0;
async function predict() {
  const s1 = site(1), s2 = site(2);
  drawSites();
  writeUrl();
  updateDownloads();
  if (!validSite(s1) || !validSite(s2)) {
    showError('Give both sites: latitude -90 to 90, longitude -180 to 180 (or a locator).');
    return;
  }
  const serial = ++requestSerial;
  showError('');
  showWarnings(null);
  $('status').textContent = 'Computing…';
  document.body.dataset.busy = 'true';
  const q = circuitQuery();
  // The coverage does not depend on site 2: keep it when only site 2 moved.
  const cKey = coverageRequestKey();
  const started = performance.now();
  try {
    const predictionRequest = fetch(`api/v1/prediction?${q}`);
    const coverageStarted = performance.now();
    // The coverage also when the layer shown is not in the one there is.
    const layerMissing = !coverage || !coverage.hasLayer(COVERAGE_LAYERS[view.layer].layer);
    const fetchCoverage = !coverageFitsForm() || layerMissing;
    if (fetchCoverage) coverageReception = null;
    // The coverage is drawn block by block as it arrives, beside the prediction.
    // The map's first picture (streamCoverage), or the coverage's end.
    let firstPainted = () => {};
    const firstPicture = new Promise((resolve) => { firstPainted = resolve; });
    const coverageRead = fetchCoverage
      ? streamCoverage(coverageQuery(), serial, cKey, coverageStarted, firstPainted) : null;
    if (coverageRead) coverageRead.then(firstPainted, firstPainted);
    else firstPainted();
    // A failure of the coverage is reported below, whichever finishes first.
    if (coverageRead) coverageRead.catch(() => {});
    const pr = await predictionRequest;
    if (!pr.ok) throw new Error(await refusal(pr));
    const doc = await pr.json();
    if (serial !== requestSerial) return;
    prediction = doc;
    showWarnings(pr.headers.get('Ionhop-Warnings'));
    if (fetchCoverage) coverageReception = doc.circuit.reception;
    // The default the prediction took when no required reliability was given.
    const reception = doc.circuit.reception;
    if (reception && $('requiredreliability').value.trim() === '') {
      $('requiredreliability').placeholder = `${Math.round(100 * reception.requiredReliability)}`;
    }
    // The charts and tables after the map's first picture, at background
    // priority: the coverage's pieces and frames waiting go first, so the
    // map is not held up by them.
    await firstPicture;
    await inBackground(() => {
      if (serial !== requestSerial) return;
      drawCharts();
      drawTable();
    });
    if (serial !== requestSerial) return;
    if (coverageRead) {
      try {
        await coverageRead;
      } catch (e) {
        // No half map stands for the circuit: the next prediction asks again.
        if (serial === requestSerial) {
          coverage = null;
          coverageKey = '';
          fillCoverageFrequencies();
          paintCoverageLayer();
        }
        throw e;
      }
      if (serial !== requestSerial) return;
    }
    setHour(view.hour);
    markCoverageStale();
    const seconds = ((performance.now() - started) / 1000).toFixed(2);
    $('status').textContent = `Done in ${seconds} s.`;
    document.body.dataset.predicted = String(serial);
  } catch (e) {
    if (serial !== requestSerial) return;
    $('status').textContent = '';
    showError(e.message);
  } finally {
    if (serial === requestSerial) document.body.dataset.busy = 'false';
  }
}

// ---- PNG of the view ----

function drawImageAt(ctx, el, origin) {
  const r = el.getBoundingClientRect();
  if (r.width === 0 || r.height === 0) return;
  ctx.drawImage(el, r.left - origin.left, r.top - origin.top, r.width, r.height);
}

export function viewToCanvas() {
  const mapEl = $('map');
  const origin = mapEl.getBoundingClientRect();
  const legendHeight = 46;  // the legend's title, then its swatches
  const out = document.createElement('canvas');
  out.width = Math.round(origin.width);
  out.height = Math.round(origin.height) + legendHeight;
  const ctx = out.getContext('2d');
  ctx.fillStyle = getComputedStyle(mapEl).backgroundColor;
  ctx.fillRect(0, 0, out.width, out.height);
  ctx.imageSmoothingEnabled = false;
  const panes = ['basePane', 'overlayPane', 'coastPane', 'nightPane', 'pathPane'];
  for (const pane of panes) {
    for (const el of map.getPane(pane).querySelectorAll('canvas')) drawImageAt(ctx, el, origin);
  }
  ctx.imageSmoothingEnabled = true;
  ctx.font = 'bold 13px sans-serif';
  ctx.textBaseline = 'middle';
  for (const el of map.getPane('markerPane').querySelectorAll('img')) {
    // The markers as shown: site 2's colour comes from a CSS filter.
    const filter = getComputedStyle(el).filter;
    ctx.filter = filter && filter !== 'none' ? filter : 'none';
    drawImageAt(ctx, el, origin);
    ctx.filter = 'none';
    const n = el.classList.contains('site-2') ? 2 : 1;
    const r = el.getBoundingClientRect();
    const name = $(n === 1 ? 'txname' : 'rxname').value || `Site ${n}`;
    ctx.lineWidth = 3;
    ctx.strokeStyle = '#000';
    ctx.fillStyle = '#fff';
    ctx.strokeText(name, r.right - origin.left + 2, r.top - origin.top + 8);
    ctx.fillText(name, r.right - origin.left + 2, r.top - origin.top + 8);
  }
  // The legend and the caption along the bottom.
  const y = out.height - legendHeight;
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, y, out.width, legendHeight);
  ctx.font = '12px sans-serif';
  ctx.textBaseline = 'middle';
  let x = 6;
  ctx.fillStyle = '#000';
  ctx.fillText($('legend').querySelector('.legend-title').textContent, x, y + 12);
  const layer = shownLayer();
  for (const s of layer === 'signal' ? S_UNITS : COVERAGE_LAYERS[layer].classes) {
    ctx.fillStyle = s.css;
    ctx.fillRect(x, y + 26, 14, 14);
    ctx.fillStyle = '#000';
    ctx.fillText(s.label, x + 17, y + 33);
    x += 22 + ctx.measureText(s.label).width;
  }
  return out;
}

function downloadPng() {
  viewToCanvas().toBlob((blob) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = `ionhop-${view.path}-${String(view.hour).padStart(2, '0')}utc.png`;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }, 'image/png');
}

// ---- wiring ----

function onLocator(n) {
  const input = $(`locator${n}`);
  const text = input.value.trim();
  if (text === '') return;
  const p = locatorToLatLong(text);
  input.setCustomValidity(p ? '' : 'a locator is 4, 6 or 8 characters, for example IO91wm');
  if (!p) { showError(`Locator ${n} "${text}": a locator is 4, 6 or 8 characters, for example IO91wm`); return; }
  showError('');
  $(`lat${n}`).value = p.lat.toFixed(4);
  $(`long${n}`).value = p.long.toFixed(4);
  drawSites();
}

function onCoordinate(n) {
  const s = site(n);
  if (validSite(s)) $(`locator${n}`).value = latLongToLocator(s.lat, s.long);
  drawSites();
}

buildFrequencyInputs();
const fromUrl = readUrl();
$('cov-layer').value = view.layer;
for (const n of [1, 2]) {
  $(`locator${n}`).addEventListener('change', () => onLocator(n));
  for (const k of [`lat${n}`, `long${n}`]) $(k).addEventListener('change', () => onCoordinate(n));
  const s = site(n);
  if (validSite(s)) $(`locator${n}`).value = latLongToLocator(s.lat, s.long);
}
$('circuit').addEventListener('submit', (e) => { e.preventDefault(); predict(); });
$('hour').addEventListener('input', () => setHour(Number($('hour').value)));
$('play').addEventListener('click', () => setPlaying(!playTimer));
$('cov-path').value = view.path;
$('cov-path').addEventListener('change', () => { view.path = $('cov-path').value; setHour(view.hour); });
$('cov-freq').addEventListener('change', () => { view.freq = Number($('cov-freq').value); setHour(view.hour); });
// A layer the coverage there is does not hold is asked for (with the form's circuit).
$('cov-layer').addEventListener('change', () => {
  view.layer = $('cov-layer').value;
  if (coverage && !coverage.hasLayer(COVERAGE_LAYERS[view.layer].layer)) predict();
  else {
    setHour(view.hour);
    markCoverageStale();
  }
});
$('mode').addEventListener('change', showReceptionFields);
$('noise').addEventListener('change', showReceptionFields);
$('freqs').addEventListener('input', () => {
  bandChoices = rememberBandChoices(frequencySlots(), bandChoices);
  markBands();
});
$('month').addEventListener('change', drawNight);
$('circuit').addEventListener('input', markCoverageStale);
$('circuit').addEventListener('change', markCoverageStale);
$('cov-show').addEventListener('change', showCoverageLayer);
$('cov-opacity').addEventListener('input', () => {
  $('cov-opacity-out').value = `${$('cov-opacity').value} %`;
  showCoverageLayer();
});
$('dl-png').addEventListener('click', downloadPng);
$('copy-link').addEventListener('click', async () => {
  writeUrl();
  try { await navigator.clipboard.writeText(location.href); $('status').textContent = 'Link copied.'; }
  catch { $('status').textContent = `Link: ${location.href}`; }
});
let resizeTimer = null;
window.addEventListener('resize', () => {
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(() => {
    const byEl = { short: charts.slice(0, 2), long: charts.slice(2, 4) };
    for (const [p, cs] of Object.entries(byEl)) resizeCharts(cs, $(`charts-${p}`));
    showHour(charts, view.hour);
  }, 150);
});

fillCoverageFrequencies();
drawLegend();
drawSites();
setHour(view.hour);
loadCircuitKeys().then(() => {
  updateDownloads();
  if (fromUrl) predict();
}).catch((e) => showError(`circuit keys: ${e.message}`));
loadCoastlines().then(() => {
  document.body.dataset.mapReady = 'true';
}).catch((e) => showError(`map data: ${e.message}`));

// For the browser test and the console: the page's state.
window.ionhopMap = map;
window.ionhop = { view, get prediction() { return prediction; }, get coverage() { return coverage; }, get coverageTiming() { return coverageTiming; }, get coverageRequests() { return coverageFetcher.requested; }, get charts() { return charts; }, setHour, viewToCanvas };
