// A small polar plot of an antenna's elevation cut: the gain (dBi) at
// elevations 0..90 degrees drawn as a radius from the centre (the floor,
// -30 dBi) out to the top of the scale, the horizon to the right and the
// zenith up, with the take-off angle of the hour's mode marked. Pure: it
// returns the SVG's markup.

export const FLOOR_DBI = -30;

// The scale's top: the next 5 dB above the cut's largest gain (at least 0 dBi).
export function scaleTopDbi(gains) {
  return Math.max(0, Math.ceil(Math.max(...gains) / 5) * 5);
}

// The point of a gain at an elevation in a plot of radius r around (cx, cy).
export function cutPoint(gainDbi, elevationDeg, topDbi, r, cx, cy) {
  const frac = Math.max(0, Math.min(1, (gainDbi - FLOOR_DBI) / (topDbi - FLOOR_DBI)));
  const a = (elevationDeg * Math.PI) / 180;
  return [cx + r * frac * Math.cos(a), cy - r * frac * Math.sin(a)];
}

// gains: 91 values (elevation 0, 1, ..., 90); takeoffDeg: the mode's
// elevation, or null when no mode carries the frequency.
export function cutSvg(gains, takeoffDeg, label) {
  const size = 180, r = 150, cx = 15, cy = 165;
  const top = scaleTopDbi(gains);
  const pts = gains.map((g, e) => cutPoint(g, e, top, r, cx, cy).map((v) => v.toFixed(1)).join(','));
  const rings = [];
  for (let db = FLOOR_DBI + 10; db <= top; db += 10) {
    const rr = (r * (db - FLOOR_DBI)) / (top - FLOOR_DBI);
    rings.push(`<path class="ring" d="M ${cx + rr} ${cy} A ${rr} ${rr} 0 0 0 ${cx} ${cy - rr}"/>`,
      `<text class="ring-label" x="${(cx + rr).toFixed(1)}" y="${cy + 12}">${db}</text>`);
  }
  let mark = '';
  if (takeoffDeg != null && Number.isFinite(takeoffDeg)) {
    const e = Math.max(0, takeoffDeg);
    const [x, y] = cutPoint(top, e, top, r, cx, cy);
    // The gain at the angle, linear between the cut's whole degrees.
    const e0 = Math.min(89, Math.floor(e));
    const g = gains[e0] + (gains[e0 + 1] - gains[e0]) * (Math.min(e, 90) - e0);
    mark = `<line class="takeoff" data-elevation="${takeoffDeg}" x1="${cx}" y1="${cy}" x2="${x.toFixed(1)}" y2="${y.toFixed(1)}"/>`
      + `<text class="takeoff-label" x="${(x + 4).toFixed(1)}" y="${(y + 4).toFixed(1)}">${takeoffDeg.toFixed(1)}° ${g.toFixed(1)} dBi</text>`;
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${size + 60} ${size}" role="img" aria-label="${label}">`
    + `<title>${label}</title>${rings.join('')}`
    + `<line class="axis" x1="${cx}" y1="${cy}" x2="${cx + r}" y2="${cy}"/><line class="axis" x1="${cx}" y1="${cy}" x2="${cx}" y2="${cy - r}"/>`
    + `<polyline class="cut" points="${cx},${cy} ${pts.join(' ')} ${cx},${cy}"/>${mark}</svg>`;
}
