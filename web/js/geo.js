// Geometry the page needs for drawing only (the predictions come from the
// server): great-circle paths, Maidenhead locators and the day/night terminator.

const DEG = Math.PI / 180;

function toVector(latDeg, longDeg) {
  const lat = latDeg * DEG, lon = longDeg * DEG;
  return [Math.cos(lat) * Math.cos(lon), Math.cos(lat) * Math.sin(lon), Math.sin(lat)];
}

function toLatLong(v) {
  return [Math.atan2(v[2], Math.hypot(v[0], v[1])) / DEG, Math.atan2(v[1], v[0]) / DEG];
}

// Splits a line of [lat, long] points where it crosses the antimeridian, so
// that a map drawn from -180 to 180 degrees shows no stroke across the world.
function splitAtAntimeridian(points) {
  const parts = [[points[0]]];
  for (let i = 1; i < points.length; i++) {
    const [lat0, lon0] = points[i - 1];
    const [lat1, lon1] = points[i];
    if (Math.abs(lon1 - lon0) > 180) {
      const east = lon0 > 0;  // crossing from the east edge to the west, or back
      const lon1Unwrapped = east ? lon1 + 360 : lon1 - 360;
      const edge = east ? 180 : -180;
      const t = (edge - lon0) / (lon1Unwrapped - lon0);
      const latEdge = lat0 + t * (lat1 - lat0);
      parts[parts.length - 1].push([latEdge, edge]);
      parts.push([[latEdge, -edge]]);
    }
    parts[parts.length - 1].push(points[i]);
  }
  return parts;
}

// The short and the long great-circle paths from site 1 to site 2, each as a
// list of line parts of [lat, long] points; null when the sites coincide or
// are antipodal (no single great circle).
export function greatCirclePaths(site1, site2, pointsPerPath = 256) {
  const a = toVector(site1.lat, site1.long);
  const b = toVector(site2.lat, site2.long);
  const cosD = Math.max(-1, Math.min(1, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]));
  const d = Math.acos(cosD);  // central angle of the short path, radians
  // The unit vector in the path's plane, at right angles to a, toward b.
  const perp = [b[0] - cosD * a[0], b[1] - cosD * a[1], b[2] - cosD * a[2]];
  const norm = Math.hypot(perp[0], perp[1], perp[2]);
  if (norm < 1e-9) return null;
  const u = perp.map((x) => x / norm);
  const along = (angle) => toLatLong([0, 1, 2].map((i) => Math.cos(angle) * a[i] + Math.sin(angle) * u[i]));
  const line = (sweep) => {
    const pts = [];
    for (let i = 0; i <= pointsPerPath; i++) pts.push(along((sweep * i) / pointsPerPath));
    return splitAtAntimeridian(pts);
  };
  return { short: line(d), long: line(d - 2 * Math.PI), centralAngleRad: d };
}

// The centre of a Maidenhead locator square of 4, 6 or 8 characters, or null
// when the text is not one.
export function locatorToLatLong(text) {
  const s = text.trim().toUpperCase();
  if (!/^[A-R]{2}[0-9]{2}([A-X]{2}([0-9]{2})?)?$/.test(s)) return null;
  let lon = -180 + (s.charCodeAt(0) - 65) * 20;
  let lat = -90 + (s.charCodeAt(1) - 65) * 10;
  let lonStep = 20, latStep = 10;
  lon += (s.charCodeAt(2) - 48) * 2; lat += s.charCodeAt(3) - 48;
  lonStep = 2; latStep = 1;
  if (s.length >= 6) {
    lonStep /= 24; latStep /= 24;
    lon += (s.charCodeAt(4) - 65) * lonStep; lat += (s.charCodeAt(5) - 65) * latStep;
  }
  if (s.length === 8) {
    lonStep /= 10; latStep /= 10;
    lon += (s.charCodeAt(6) - 48) * lonStep; lat += (s.charCodeAt(7) - 48) * latStep;
  }
  return { lat: lat + latStep / 2, long: lon + lonStep / 2 };
}

// The 6-character Maidenhead locator of a point.
export function latLongToLocator(lat, long) {
  const lon = Math.min(179.999999, Math.max(-180, long)) + 180;
  const la = Math.min(89.999999, Math.max(-90, lat)) + 90;
  const c = (n) => String.fromCharCode(n);
  return c(65 + Math.floor(lon / 20)) + c(65 + Math.floor(la / 10)) +
    c(48 + Math.floor((lon % 20) / 2)) + c(48 + Math.floor(la % 10)) +
    c(97 + Math.floor(((lon % 2) * 60) / 5)) + c(97 + Math.floor(((la % 1) * 60) / 2.5));
}

// The point where the sun stands overhead on the given day of the given month
// at the given UTC hour: declination from the day of the year (a cosine fit,
// good to about a degree), longitude from the hour (mean solar time).
export function subsolarPoint(month, dayOfMonth, utcHour) {
  const daysBefore = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334];
  const dayOfYear = daysBefore[month - 1] + dayOfMonth;
  const declinationDeg = -23.44 * Math.cos((2 * Math.PI / 365) * (dayOfYear + 10));
  let longDeg = 180 - 15 * utcHour;
  if (longDeg <= -180) longDeg += 360;
  return { lat: declinationDeg, long: longDeg };
}

// The night side of the earth as one polygon of [lat, long] points from
// longitude -180 to 180, closed over the pole that has night.
export function nightPolygon(sun, stepDeg = 2) {
  // A declination of exactly 0 would put the terminator through both poles.
  const decl = (Math.abs(sun.lat) < 0.01 ? 0.01 : sun.lat) * DEG;
  const pts = [];
  for (let lon = -180; lon <= 180; lon += stepDeg) {
    const h = (lon - sun.long) * DEG;  // hour angle of the sun at that longitude
    pts.push([Math.atan(-Math.cos(h) / Math.tan(decl)) / DEG, lon]);
  }
  const darkPole = decl > 0 ? -90 : 90;
  pts.push([darkPole, 180], [darkPole, -180]);
  return pts;
}
