// The page's state in the URL fragment under Node: what a link restores.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { stateToFragment, fragmentToState } from '../../../web/js/urlstate.js';

const FIELDS = ['txname', 'lat1', 'long1', 'month', 'grid'];

test('a link restores the fields, the frequencies and the view it was made of', () => {
  const fields = [['txname', 'Île & "Co" 1'], ['lat1', '51.5'], ['long1', '-0.12'], ['month', '3'], ['grid', '2']];
  const cases = [
    [['7.1', '14.2'], { hour: 1, path: 'short', freq: 0 }],
    [['28.5'], { hour: 24, path: 'long', freq: 1 }],
    [[], { hour: 12, path: 'short', freq: 10 }],
    [['7.1'], { hour: 3, path: 'long', freq: 0, layer: 'reliability' }],
    [['7.1'], { hour: 3, path: 'short', freq: 0, layer: 'snr' }],
  ];
  for (const [frequencies, view] of cases) {
    const fragment = stateToFragment(fields, frequencies, view);
    assert.deepEqual(fragmentToState(fragment, FIELDS), { fields, frequencies, view }, fragment);
  }
});

test('a fragment keeps only the view settings with valid values', () => {
  const cases = [
    // fragment, the view it gives
    ['hour=1', { hour: 1 }],
    ['hour=24', { hour: 24 }],
    ['hour=0', {}],
    ['hour=25', {}],
    ['hour=12.5', {}],
    ['hour=', {}],
    ['hour=x', {}],
    ['path=long', { path: 'long' }],
    ['path=short', { path: 'short' }],
    ['path=LONG', {}],
    ['freq=0', { freq: 0 }],
    ['freq=3', { freq: 3 }],
    ['freq=-1', {}],
    ['freq=1.5', {}],
    ['lat1=10', {}],
    ['hour=6&path=long&freq=2', { hour: 6, path: 'long', freq: 2 }],
    ['layer=signal', { layer: 'signal' }],
    ['layer=snr', { layer: 'snr' }],
    ['layer=reliability', { layer: 'reliability' }],
    ['layer=Reliability', {}],
    ['layer=snrDbHz', {}],
  ];
  for (const [fragment, view] of cases) assert.deepEqual(fragmentToState(fragment, FIELDS).view, view, fragment);
});

test('fields of other names are not read; an empty fragment holds no state', () => {
  const state = fragmentToState('lat1=10&rxname=Sydney&freqs=7.1,,14.2,', FIELDS);
  assert.deepEqual(state.fields, [['lat1', '10']]);
  assert.deepEqual(state.frequencies, ['7.1', '14.2']);
  assert.equal(fragmentToState('lat1=10', FIELDS).frequencies, null);
  assert.equal(fragmentToState('', FIELDS), null);
});
