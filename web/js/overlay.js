// A Leaflet layer that shows a canvas stretched over geographic bounds, as an
// image overlay shows an image: the coverage grid, one canvas pixel a cell.
export const CoverageOverlay = L.ImageOverlay.extend({
  _initImage() {
    const el = (this._image = this._url);
    L.DomUtil.addClass(el, 'leaflet-image-layer');
    L.DomUtil.addClass(el, 'coverage-layer');
    if (this._zoomAnimated) L.DomUtil.addClass(el, 'leaflet-zoom-animated');
    el.onselectstart = L.Util.falseFn;
    el.onmousemove = L.Util.falseFn;
  },
});
