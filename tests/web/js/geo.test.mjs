// The page's geometry under Node: Maidenhead locators and great-circle paths.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { locatorToLatLong, latLongToLocator, greatCirclePaths } from '../../../web/js/geo.js';

const near = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} is not ${b}`);

// Centres of squares worked by hand from the Maidenhead system (field 20 x 10
// degrees, square 2 x 1, subsquare 5' x 2.5', extended square a tenth of that).
test('locatorToLatLong: the centre of the square', () => {
  const cases = [
    ['JN58td', 48.145833333, 11.625, 'Munich, 6 characters'],
    ['IO91wm', 51.520833333, -0.125, 'London'],
    ['io91WM', 51.520833333, -0.125, 'any case'],
    ['  IO91wm ', 51.520833333, -0.125, 'spaces around'],
    ['IO91', 51.5, -1, '4 characters: a 2 x 1 degree square'],
    ['IO91wm44', 51.518750, -0.129166667, '8 characters'],
    ['AA00aa', -89.979166667, -179.958333333, 'the south-west corner of the world'],
    ['RR99xx', 89.979166667, 179.958333333, 'the north-east corner of the world'],
  ];
  for (const [text, lat, long, why] of cases) {
    const p = locatorToLatLong(text);
    assert.ok(p, `${text} (${why}) was refused`);
    near(p.lat, lat, 1e-8, `${text} latitude (${why})`);
    near(p.long, long, 1e-8, `${text} longitude (${why})`);
  }
});

test('locatorToLatLong: text that is no locator', () => {
  for (const text of ['', 'IO9', 'IO91w', 'IO91wm4', 'IO91wm445', 'SA00', 'AS00', 'IO91ya', 'IOX1', 'IO91wm4a', '91IOwm']) {
    assert.equal(locatorToLatLong(text), null, JSON.stringify(text));
  }
});

test('latLongToLocator: the 6-character square of a point', () => {
  const cases = [
    [48.1458, 11.625, 'JN58td'], [51.5, -0.12, 'IO91wm'], [-33.87, 151.21, 'QF56od'],
    [0, 0, 'JJ00aa'], [-90, -180, 'AA00aa'], [90, 180, 'RR99xx'], [95, 200, 'RR99xx'],
  ];
  for (const [lat, long, want] of cases) assert.equal(latLongToLocator(lat, long), want, `(${lat}, ${long})`);
  // Round trip: the centre of a square lies in that square.
  for (const text of ['JN58td', 'IO91wm', 'QF56od', 'AA00aa', 'RR99xx', 'FN31pr']) {
    const p = locatorToLatLong(text);
    assert.equal(latLongToLocator(p.lat, p.long), text.slice(0, 4) + text.slice(4).toLowerCase());
  }
});

const first = (line) => line[0][0];
const last = (line) => line[line.length - 1][line[line.length - 1].length - 1];

test('greatCirclePaths: both paths run from site 1 to site 2', () => {
  const cases = [
    // site 1, site 2, short-path central angle (radians), the short path's middle
    [{ lat: 0, long: 0 }, { lat: 0, long: 90 }, Math.PI / 2, [0, 45]],
    [{ lat: 0, long: 0 }, { lat: 90, long: 0 }, Math.PI / 2, [45, 0]],
    [{ lat: 0, long: 170 }, { lat: 0, long: -170 }, 20 * Math.PI / 180, [0, 180]],
    [{ lat: 45, long: -30 }, { lat: 45, long: 150 }, Math.PI / 2, [90, 0]],
  ];
  for (const [s1, s2, angle, middle] of cases) {
    const gc = greatCirclePaths(s1, s2, 64);
    const what = `${JSON.stringify(s1)} to ${JSON.stringify(s2)}`;
    near(gc.centralAngleRad, angle, 1e-12, `${what}: central angle`);
    for (const line of [gc.short, gc.long]) {
      near(first(line)[0], s1.lat, 1e-9, `${what}: first latitude`);
      near(first(line)[1], s1.long, 1e-9, `${what}: first longitude`);
      near(last(line)[0], s2.lat, 1e-9, `${what}: last latitude`);
      if (Math.abs(s2.lat) < 90) near(last(line)[1], s2.long, 1e-9, `${what}: last longitude`);
    }
    // The short path's middle is one of its points (64 steps): longitudes
    // compared round the circle, none at a pole.
    const passes = gc.short.flat().some(([lat, long]) => Math.abs(lat - middle[0]) < 1e-9 &&
      (Math.abs(middle[0]) === 90 || Math.abs(((long - middle[1] + 540) % 360) - 180) < 1e-9));
    assert.ok(passes, `${what}: the short path misses its middle ${middle}`);
  }
});

test('greatCirclePaths: a line crossing the antimeridian is split there', () => {
  const gc = greatCirclePaths({ lat: 10, long: 170 }, { lat: -10, long: -170 });
  assert.equal(gc.short.length, 2);
  near(last([gc.short[0]])[1], 180, 1e-12, 'first part ends on the east edge');
  near(gc.short[1][0][1], -180, 1e-12, 'second part starts on the west edge');
  near(last([gc.short[0]])[0], gc.short[1][0][0], 1e-12, 'both at the same latitude');
  near(last([gc.short[0]])[0], 0, 1e-9, 'halfway: the equator');
  // No step within a part spans more than half the world.
  for (const part of [...gc.short, ...gc.long]) {
    for (let i = 1; i < part.length; i++) assert.ok(Math.abs(part[i][1] - part[i - 1][1]) < 180);
  }
  // A path east of the antimeridian only: one part.
  assert.equal(greatCirclePaths({ lat: 0, long: 0 }, { lat: 0, long: 90 }).short.length, 1);
});

test('greatCirclePaths: no single great circle for coincident or antipodal sites', () => {
  assert.equal(greatCirclePaths({ lat: 51.5, long: -0.12 }, { lat: 51.5, long: -0.12 }), null);
  assert.equal(greatCirclePaths({ lat: 30, long: 20 }, { lat: -30, long: -160 }), null);
});
