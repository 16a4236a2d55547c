// The reception scales and the reliability table under Node.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { RELIABILITY_CLASSES, SNR_CLASSES, reliabilityClassIndex, snrClassIndex, reliabilityTable,
  reliabilityCellText, coverageLayersParameter, hourReliableFrequencies } from '../../../web/js/reception.js';

test('a reliability falls in the class of its whole per cent, as the coverage layer rounds it', () => {
  const cases = [
    // fraction, class (10 points each, 90 to 100 % the last)
    [0, 0], [0.094, 0], [0.095, 1], [0.1, 1], [0.5, 5], [0.8949, 8], [0.895, 9], [0.9, 9], [1, 9],
    [null, -1], [NaN, -1],
  ];
  for (const [fraction, k] of cases) assert.equal(reliabilityClassIndex(fraction), k, String(fraction));
  assert.equal(RELIABILITY_CLASSES.length, 10);
  assert.deepEqual([RELIABILITY_CLASSES[0].label, RELIABILITY_CLASSES[9].label], ['0–9 %', '90–100 %']);
});

test('an SNR falls in its 10 dB-Hz class, below 0 and 80 up each one class', () => {
  const cases = [[-43.2, 0], [-0.01, 0], [0, 1], [9.99, 1], [10, 2], [45, 5], [79.9, 8], [80, 9], [154, 9], [null, -1]];
  for (const [db, k] of cases) assert.equal(snrClassIndex(db), k, String(db));
  assert.deepEqual(SNR_CLASSES.map((c) => c.label).slice(0, 2), ['below 0 dB-Hz', '0 to 9 dB-Hz']);
  assert.equal(SNR_CLASSES[9].label, '80 dB-Hz and up');
});

test('the coverage request asks for a reception layer only when it is shown', () => {
  assert.equal(coverageLayersParameter('signal'), '');
  assert.equal(coverageLayersParameter('snr'), 'snrDbHz');
  assert.equal(coverageLayersParameter('reliability'), 'reliability');
});

// Three hours of a path with user frequencies 7.1, 14.2 and 10.1: best at
// 14.2, at the FOT, none above 0, and at a user frequency equal to the FOT.
const reception = (reliability, snrDbHz) => ({ reliability, snrDbHz });
const hour = (utcHour, fotMhz, rels, fotRel, bestFreqMhz, bestReliability, freqs = [7.1, 14.2, 10.1]) => ({
  utcHour, fotMhz, bestFreqMhz, bestReliability,
  atFot: reception(fotRel, 40),
  frequencies: freqs.map((freqMhz, k) => ({ freqMhz, ...reception(rels[k], 30 + k) })),
});
const PATH = {
  hours: [
    hour(1, 12.3, [0.2, 0.7, 0.5], 0.6, 14.2, 0.7),
    hour(2, 12.3, [0.2, 0.7, 0.5], 0.75, 12.3, 0.75),
    hour(3, 12.3, [0, 0, 0], 0, 7.1, 0),
    hour(4, 10.1, [0.1, 0.2, 0.9], 0.9, 10.1, 0.9),
  ],
};

test('the reliability table: frequencies from the top down, the FOT last, one best mark per hour above 0', () => {
  const rows = reliabilityTable(PATH);
  assert.deepEqual(rows.map((r) => r.label), ['14.2', '10.1', '7.1', 'FOT']);
  assert.deepEqual(rows.map((r) => r.cells.map((c) => c.reliability)),
    [[0.7, 0.7, 0, 0.2], [0.5, 0.5, 0, 0.9], [0.2, 0.2, 0, 0.1], [0.6, 0.75, 0, 0.9]]);
  const marked = rows.map((r) => r.cells.map((c) => (c.best ? 1 : 0)));
  assert.deepEqual(marked, [[1, 0, 0, 0], [0, 0, 0, 1], [0, 0, 0, 0], [0, 1, 0, 0]]);
  assert.equal(reliabilityCellText(rows[0].cells[0], '01'),
    '14.2 MHz, 01 UTC: reliability 70 %, SNR 31.0 dB-Hz (best frequency of the hour)');
  assert.equal(reliabilityCellText(rows[3].cells[1], '02'),
    'FOT 12.3 MHz, 02 UTC: reliability 75 %, SNR 40.0 dB-Hz (best frequency of the hour)');
});

test("an hour's best and lowest reliable frequencies as the table of values shows them", () => {
  const freqs = [{ freqMhz: 7.074 }, { freqMhz: 14.074 }];
  const cases = [
    // bestFreqMhz, bestReliability, lowestReliableFreqMhz (the library's 0.1 MHz grid, as the
    // JSON writes it), shown best, shown lowest
    [14.074, 0.8, 8.100000000000001, '14.074', '8.1'],  // a user frequency, as typed
    [12.408425526696899, 0.17, null, 'FOT 12.4', '–'],  // the FOT; no frequency reaches it
    [7.074, 0, null, '–', '–'],                          // nothing has any reliability: no best
    [11.548356869097965, 0.93, 2, 'FOT 11.5', '2.0'],
  ];
  for (const [bestFreqMhz, bestReliability, lowestReliableFreqMhz, best, lowest] of cases) {
    assert.deepEqual(hourReliableFrequencies({ bestFreqMhz, bestReliability, lowestReliableFreqMhz, frequencies: freqs }),
      { best, lowest }, String(bestFreqMhz));
  }
});
