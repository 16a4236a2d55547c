// The land and the borders of the map from Natural Earth's TopoJSON, made fit
// for a flat map from -180 to 180 degrees of longitude: the data follow the
// sphere, so rings and lines that cross the antimeridian would otherwise be
// drawn as strokes across the whole map.

// Makes a ring's longitudes continuous (no step of more than 180 degrees).
function unwrapRing(ring) {
  const out = [[ring[0][0], ring[0][1]]];
  for (let i = 1; i < ring.length; i++) {
    let lon = ring[i][0];
    const prev = out[i - 1][0];
    while (lon - prev > 180) lon -= 360;
    while (lon - prev < -180) lon += 360;
    out.push([lon, ring[i][1]]);
  }
  return out;
}

const shifted = (rings, by) => rings.map((r) => r.map(([lon, lat]) => [lon + by, lat]));

// The polygons of a polygon given on the sphere, as polygons of the flat map:
// a ring around a pole is closed along that pole; a ring that reaches past
// +-180 degrees is repeated one turn to the west or east, so both parts show.
function flatPolygons(rings) {
  const unwrapped = rings.map(unwrapRing);
  const outer = unwrapped[0];
  const turn = outer[outer.length - 1][0] - outer[0][0];
  if (Math.abs(turn) > 180) {
    // Around a pole (Antarctica): close the ring along the pole's latitude.
    const pole = outer.reduce((s, p) => s + p[1], 0) < 0 ? -90 : 90;
    const last = outer[outer.length - 1][0];
    const closed = [...outer, [last, pole], [outer[0][0], pole], outer[0]];
    // It spans one turn from wherever it starts: one copy to each side covers -180..180.
    return [-360, 0, 360].map((by) => shifted([closed], by));
  }
  const lons = outer.map((p) => p[0]);
  const out = [unwrapped];
  if (Math.min(...lons) < -180) out.push(shifted(unwrapped, 360));
  if (Math.max(...lons) > 180) out.push(shifted(unwrapped, -360));
  return out;
}

function flatFeature(geometry) {
  const polygons = geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.coordinates;
  return { type: 'Feature', properties: {},
    geometry: { type: 'MultiPolygon', coordinates: polygons.flatMap(flatPolygons) } };
}

// Lines cut where they step across the antimeridian.
function flatLines(geometry) {
  const lines = geometry.type === 'LineString' ? [geometry.coordinates] : geometry.coordinates;
  const out = [];
  for (const line of lines) {
    let part = [line[0]];
    for (let i = 1; i < line.length; i++) {
      if (Math.abs(line[i][0] - line[i - 1][0]) > 180) {
        if (part.length > 1) out.push(part);
        part = [];
      }
      part.push(line[i]);
    }
    if (part.length > 1) out.push(part);
  }
  return { type: 'Feature', properties: {}, geometry: { type: 'MultiLineString', coordinates: out } };
}

// The land fill, the coastline and the borders of a world-atlas TopoJSON document.
export function basemapLayers(topo) {
  const land = topojson.feature(topo, topo.objects.land);
  const landGeometries = land.type === 'FeatureCollection' ? land.features.map((f) => f.geometry) : [land.geometry];
  return {
    land: { type: 'FeatureCollection', features: landGeometries.map(flatFeature) },
    coast: flatLines(topojson.mesh(topo, topo.objects.land)),
    borders: flatLines(topojson.mesh(topo, topo.objects.countries, (a, b) => a !== b)),
  };
}
