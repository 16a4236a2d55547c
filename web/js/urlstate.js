// The page's state in the URL's fragment, as a query string: the form's
// fields by name, the user frequencies as one comma-separated list, and the
// view (UTC hour 1..24, short or long path, index of the coverage frequency,
// the coverage layer shown). Plain functions of text and values, without the
// page's document.
import { COVERAGE_LAYERS } from './reception.js';

export const FIRST_HOUR = 1;
export const LAST_HOUR = 24;
export const PATHS = ['short', 'long'];
export const LAYERS = Object.keys(COVERAGE_LAYERS);

// The fragment (without '#') of a state: fields is a list of [name, text],
// frequencies a list of texts, view { hour, path, freq, layer } (layer optional).
export function stateToFragment(fields, frequencies, view) {
  const q = new URLSearchParams();
  for (const [name, text] of fields) q.set(name, text);
  q.set('freqs', frequencies.join(','));
  q.set('hour', String(view.hour));
  q.set('path', view.path);
  q.set('freq', String(view.freq));
  if (view.layer) q.set('layer', view.layer);
  return q.toString();
}

// The state a fragment (without '#') holds, or null when it holds no
// parameter. fields: [name, text] of each name of fieldNames it gives;
// frequencies: the texts of its list (null when it has none); view: only the
// settings it gives a valid value (an hour 1..24, a path, an index 0 or more,
// a layer of LAYERS).
export function fragmentToState(fragment, fieldNames) {
  const q = new URLSearchParams(fragment);
  if (![...q.keys()].length) return null;
  const fields = fieldNames.filter((name) => q.has(name)).map((name) => [name, q.get(name)]);
  const frequencies = q.has('freqs') ? q.get('freqs').split(',').filter((s) => s !== '') : null;
  const view = {};
  const hour = Number(q.get('hour'));
  if (Number.isInteger(hour) && hour >= FIRST_HOUR && hour <= LAST_HOUR) view.hour = hour;
  if (PATHS.includes(q.get('path'))) view.path = q.get('path');
  const freq = q.has('freq') ? Number(q.get('freq')) : NaN;
  if (Number.isInteger(freq) && freq >= 0) view.freq = freq;
  if (LAYERS.includes(q.get('layer'))) view.layer = q.get('layer');
  return { fields, frequencies, view };
}
