// The hours the charts mark closed: the LUF at or above the MUF, as
// ionhop-plot's closedHours gives them.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { closedHours } from '../../../web/js/charts.js';

test('closedHours: the LUF at or above the MUF', () => {
  const hour = (utcHour, lufMhz, mufMhz) => ({ utcHour, lufMhz, mufMhz });
  const cases = [
    [[hour(1, 3, 10), hour(2, 9.9, 10)], [], 'LUF below MUF every hour'],
    [[hour(1, 10, 10)], [1], 'equal: closed'],
    [[hour(1, 3, 10), hour(2, 12, 10), hour(3, 12.5, 12.4), hour(4, 2, 8)], [2, 3], 'two hours'],
    [[hour(23, 0, 0), hour(24, 5, 4)], [23, 24], 'no band at all'],
  ];
  for (const [hours, closed, what] of cases) assert.deepEqual(closedHours({ hours }), closed, what);
});
