// The antenna plot's scale and points: the floor at the centre, the scale's
// top on the circle, the horizon to the right and the zenith up.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FLOOR_DBI, scaleTopDbi, cutPoint, cutSvg } from '../../../web/js/antennaplot.js';

test('the scale tops the largest gain at the next 5 dB, at least 0 dBi', () => {
  const cases = [[[-30, 7.05, 2], 10], [[-30, -4, -12], 0], [[5, 0], 5], [[-30, 10.01], 15]];
  for (const [gains, top] of cases) assert.equal(scaleTopDbi(gains), top, String(gains));
});

test('points: the floor at the centre, the top on the circle', () => {
  const cases = [
    [FLOOR_DBI, 30, [10, 100]], [-45, 60, [10, 100]],    // at or below the floor: the centre
    [10, 0, [110, 100]], [10, 90, [10, 0]],              // top: radius 100
    [-10, 0, [60, 100]], [20, 45, [10 + 100 * Math.SQRT1_2, 100 - 100 * Math.SQRT1_2]],
  ];
  for (const [g, e, [x, y]] of cases) {
    const [px, py] = cutPoint(g, e, 10, 100, 10, 100);
    assert.ok(Math.abs(px - x) < 1e-9 && Math.abs(py - y) < 1e-9, `${g} dBi at ${e}: ${px},${py}`);
  }
});

test('the take-off angle is marked only with a mode', () => {
  const gains = Array.from({ length: 91 }, (_, e) => -30 + e / 3);
  assert.match(cutSvg(gains, 12.5, 'x'), /class="takeoff" data-elevation="12.5"/);
  assert.match(cutSvg(gains, 12.5, 'x'), /12\.5° -25\.8 dBi/);
  assert.doesNotMatch(cutSvg(gains, null, 'x'), /takeoff/);
});
