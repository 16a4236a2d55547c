// The amateur HF bands of the band buttons, from the library (GET
// api/v1/keys, amateurBands): each band's name, edges (lowMhz, highMhz) and
// the frequency a click fills in when the user has chosen none in it
// (usualMhz). Plain functions of the form's frequency texts, without the
// page's document.

// The bands, empty until useAmateurBands has been given the library's.
export const AMATEUR_BANDS = [];

// Take the library's bands (an array of {name, lowMhz, highMhz, usualMhz}).
export function useAmateurBands(bands) {
  AMATEUR_BANDS.splice(0, AMATEUR_BANDS.length, ...bands);
}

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
  next[free] = chosen.get(band.name) ?? String(band.usualMhz);
  return next;
}
