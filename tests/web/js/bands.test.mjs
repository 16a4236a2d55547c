// The band buttons' logic under Node.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { AMATEUR_BANDS, bandOf, rememberBandChoices, toggleBand, useAmateurBands } from '../../../web/js/bands.js';

// Bands as GET api/v1/keys gives them (the library's table, ionhop/AmateurBands.h).
useAmateurBands([
  { name: '160 m', lowMhz: 1.8, highMhz: 2.0, usualMhz: 1.84 },
  { name: '80 m', lowMhz: 3.5, highMhz: 4.0, usualMhz: 3.6 },
  { name: '60 m', lowMhz: 5.3515, highMhz: 5.3665, usualMhz: 5.357 },
  { name: '40 m', lowMhz: 7.0, highMhz: 7.3, usualMhz: 7.1 },
  { name: '20 m', lowMhz: 14.0, highMhz: 14.35, usualMhz: 14.2 },
  { name: '15 m', lowMhz: 21.0, highMhz: 21.45, usualMhz: 21.2 },
  { name: '10 m', lowMhz: 28.0, highMhz: 29.7, usualMhz: 28.5 },
]);
const band = (name) => AMATEUR_BANDS.find((b) => b.name === name);

test('a frequency is in the band whose edges hold it, edges included', () => {
  const cases = [
    ['1.8', '160 m'], ['2', '160 m'], ['2.01', null], ['3.573', '80 m'], ['5.357', '60 m'], ['5.4', null],
    ['7.3', '40 m'], ['14.35', '20 m'], ['14.351', null], ['21.074', '15 m'], ['29.7', '10 m'], ['15', null],
    ['', null], ['x', null], [' ', null],
  ];
  for (const [text, name] of cases) assert.equal(bandOf(text)?.name ?? null, name, text);
  for (const b of AMATEUR_BANDS) assert.equal(bandOf(b.usualMhz), b, b.name);
});

test('a band button fills the first empty slot with the frequency chosen in that band, and empties it again', () => {
  let slots = ['7.1', '', '21.2', ''];
  let chosen = rememberBandChoices(slots, new Map());
  // 20 m never chosen: the band's own frequency, in the first empty slot.
  slots = toggleBand(slots, band('20 m'), chosen);
  assert.deepEqual(slots, ['7.1', '14.2', '21.2', '']);
  // The user moves it to 14.074; the button takes the band out, and back in as 14.074.
  slots[1] = '14.074';
  chosen = rememberBandChoices(slots, chosen);
  slots = toggleBand(slots, band('20 m'), chosen);
  assert.deepEqual(slots, ['7.1', '', '21.2', '']);
  slots = toggleBand(slots, band('20 m'), chosen);
  assert.deepEqual(slots, ['7.1', '14.074', '21.2', '']);
  // A frequency typed over another band's keeps both bands' choices.
  slots[0] = '7.074';
  chosen = rememberBandChoices(slots, chosen);
  slots[0] = '28.074';
  chosen = rememberBandChoices(slots, chosen);
  slots = toggleBand(slots, band('40 m'), chosen);
  assert.deepEqual(slots, ['28.074', '14.074', '21.2', '7.074']);
  // Every slot taken: nothing to fill.
  assert.equal(toggleBand(slots, band('80 m'), chosen), null);
  // Two slots in one band: both emptied.
  assert.deepEqual(toggleBand(['14.2', '7.1', '14.3'], band('20 m'), chosen), ['', '7.1', '']);
});
