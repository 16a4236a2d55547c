// Makes the map's land, coastline and borders (basemap.js) from Natural
// Earth's TopoJSON off the page's main thread, which meanwhile reads and
// draws the coverage: reading and converting the 50m data took some 150 ms
// of it, in one piece.
//
// Message in: { url } of the TopoJSON document (absolute). Messages out:
// { layer: 'land' | 'borders' | 'coast', geoJson } for each part of a layer
// (about POINTS_PER_PART points, so that the page takes each in a short
// task), then { done: true }; or { error }.
importScripts('../vendor/topojson-client/topojson-client.min.js');

const POINTS_PER_PART = 10000;

// A multi-polygon or multi-line feature as features of about POINTS_PER_PART points.
function parts(feature) {
  const { type, coordinates } = feature.geometry;
  const pointsOf = type === 'MultiPolygon' ? (p) => p.reduce((n, ring) => n + ring.length, 0) : (line) => line.length;
  const out = [];
  let part = [], points = 0;
  for (const member of coordinates) {
    part.push(member);
    points += pointsOf(member);
    if (points >= POINTS_PER_PART) {
      out.push(part);
      part = [];
      points = 0;
    }
  }
  if (part.length > 0) out.push(part);
  return out.map((c) => ({ type: 'Feature', properties: {}, geometry: { type, coordinates: c } }));
}

self.onmessage = async (e) => {
  try {
    const { basemapLayers } = await import('./basemap.js');
    const response = await fetch(e.data.url);
    if (!response.ok) throw new Error(`${e.data.url}: ${response.status} ${response.statusText}`);
    const { land, coast, borders } = basemapLayers(await response.json());
    for (const [layer, features] of [['land', land.features], ['borders', [borders]], ['coast', [coast]]]) {
      for (const f of features) for (const geoJson of parts(f)) self.postMessage({ layer, geoJson });
    }
    self.postMessage({ done: true });
  } catch (err) {
    self.postMessage({ error: err && err.message ? err.message : String(err) });
  }
};
