// Makes the map's land, coastline and borders (basemap.js) from Natural
// Earth's TopoJSON off the page's main thread, which meanwhile reads and
// draws the coverage: reading and converting the 50m data took some 150 ms
// of it, in one piece.
//
// Message in: { url } of the TopoJSON document (absolute). Messages out:
// { layer: 'land' | 'borders' | 'coast', geoJson } for each layer, then
// { done: true }; or { error }.
importScripts('../vendor/topojson-client/topojson-client.min.js');

self.onmessage = async (e) => {
  try {
    const { basemapLayers } = await import('./basemap.js');
    const response = await fetch(e.data.url);
    if (!response.ok) throw new Error(`${e.data.url}: ${response.status} ${response.statusText}`);
    const { land, coast, borders } = basemapLayers(await response.json());
    self.postMessage({ layer: 'land', geoJson: land });
    self.postMessage({ layer: 'borders', geoJson: borders });
    self.postMessage({ layer: 'coast', geoJson: coast });
    self.postMessage({ done: true });
  } catch (err) {
    self.postMessage({ error: err && err.message ? err.message : String(err) });
  }
};
