// The amateur HF bands of the band buttons: each band's edges (the widest
// allocation of the three ITU regions; 60 m the WRC-15 secondary allocation)
// and the frequency a click fills in when the user has chosen none in it.
// Plain functions of the form's frequency texts, without the page's document.

export const AMATEUR_BANDS = [
  { name: '160 m', lowMhz: 1.8, highMhz: 2.0, defaultMhz: 1.84 },
  { name: '80 m', lowMhz: 3.5, highMhz: 4.0, defaultMhz: 3.6 },
  { name: '60 m', lowMhz: 5.3515, highMhz: 5.3665, defaultMhz: 5.357 },
  { name: '40 m', lowMhz: 7.0, highMhz: 7.3, defaultMhz: 7.1 },
  { name: '30 m', lowMhz: 10.1, highMhz: 10.15, defaultMhz: 10.12 },
  { name: '20 m', lowMhz: 14.0, highMhz: 14.35, defaultMhz: 14.2 },
  { name: '17 m', lowMhz: 18.068, highMhz: 18.168, defaultMhz: 18.1 },
  { name: '15 m', lowMhz: 21.0, highMhz: 21.45, defaultMhz: 21.2 },
  { name: '12 m', lowMhz: 24.89, highMhz: 24.99, defaultMhz: 24.94 },
  { name: '10 m', lowMhz: 28.0, highMhz: 29.7, defaultMhz: 28.5 },
];

// The band of a frequency (MHz, a number or its text), or null outside every band.
export function bandOf(mhz) {
  const f = Number(mhz);
  if (!Number.isFinite(f) || String(mhz).trim() === '') return null;
  return AMATEUR_BANDS.find((b) => f >= b.lowMhz && f <= b.highMhz) ?? null;
}

// The frequency slots (texts, '' for an empty slot) that hold a frequency of the band.
export function slotsInBand(slots, band) {
  return slots.flatMap((text, i) => (bandOf(text) === band ? [i] : []));
}

// The user's frequency in each band, brought up to date with the slots: a
// band's last frequency given in it is kept (a Map of band name to text),
// also once the slot is cleared or changed to another band.
export function rememberBandChoices(slots, chosen) {
  const next = new Map(chosen);
  for (const text of slots) {
    const band = bandOf(text);
    if (band) next.set(band.name, text.trim());
  }
  return next;
}

// A click on a band's button: a band in the slots is taken out of them (its
// slots emptied); a band not in them goes into the first empty slot, as the
// frequency the user chose in it (chosen, from rememberBandChoices) or else
// the band's own. The new slots, or null when every slot is taken.
export function toggleBand(slots, band, chosen) {
  const inBand = slotsInBand(slots, band);
  if (inBand.length > 0) return slots.map((text, i) => (inBand.includes(i) ? '' : text));
  const free = slots.findIndex((text) => text.trim() === '' || !(Number(text) > 0));
  if (free < 0) return null;
  const next = slots.slice();
  next[free] = chosen.get(band.name) ?? String(band.defaultMhz);
  return next;
}
