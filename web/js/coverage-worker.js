// Reads coverage answers off the page's main thread: the worker takes each
// piece of the body as the network gives it and hands it over at once, so
// the body keeps flowing while the page is busy (drawing the land, the
// charts, a pan of the map). A body left unread would fill the connection's
// buffers and hold the server's sweep up, which computes only a few blocks
// ahead of what it has sent.
//
// Messages in:  { id, url, timeOrigin } to fetch (an absolute URL; the page's
//               performance.timeOrigin), { id, cancel: true } to stop.
// Messages out, each with its id:
//   { kind: 'head', ok, status, statusText, contentType }
//   { kind: 'refusal', text }            the body of an answer that is not ok
//   { kind: 'piece', piece }             the next bytes (inflated), transferred
//   { kind: 'end', wire }                the body's end, with its Resource Timing:
//                                        { startMs, firstByteMs, lastByteMs, encodedBytes, decodedBytes },
//                                        times in ms on the page's clock (performance.now())
//   { kind: 'cancelled' } or { kind: 'error', message }

const running = new Map();  // id -> AbortController
// Room for every request of a long session (250 by default: a full buffer takes no more).
performance.setResourceTimingBufferSize(1000000);

// The Resource Timing of a request, once the browser has it (it comes with
// the body's end, sometimes a task later: a few tries, then none).
// askedAt: the worker's time just before the fetch (an entry of an earlier
// request for the same URL is not this one's).
async function wireTiming(url, askedAt, pageTimeOrigin) {
  const shift = performance.timeOrigin - pageTimeOrigin;
  for (let tries = 0; tries < 4; tries++) {
    const e = performance.getEntriesByName(url).pop();
    if (e && e.startTime >= askedAt && e.responseEnd > 0) {
      return { startMs: e.startTime + shift, firstByteMs: e.responseStart + shift, lastByteMs: e.responseEnd + shift,
        encodedBytes: e.encodedBodySize, decodedBytes: e.decodedBodySize };
    }
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
  return null;
}

async function read(id, url, pageTimeOrigin) {
  const controller = new AbortController();
  running.set(id, controller);
  const askedAt = performance.now();
  try {
    const response = await fetch(url, { signal: controller.signal });
    self.postMessage({ id, kind: 'head', ok: response.ok, status: response.status,
      statusText: response.statusText, contentType: response.headers.get('Content-Type') });
    if (!response.ok) {
      self.postMessage({ id, kind: 'refusal', text: await response.text() });
      return;
    }
    const body = response.body.getReader();
    for (;;) {
      const { done, value } = await body.read();
      if (done) break;
      // A piece that is not the whole of its buffer is copied, so the transfer moves only it.
      const piece = value.byteOffset === 0 && value.byteLength === value.buffer.byteLength ? value : value.slice();
      self.postMessage({ id, kind: 'piece', piece }, [piece.buffer]);
    }
    self.postMessage({ id, kind: 'end', wire: await wireTiming(response.url || url, askedAt, pageTimeOrigin) });
  } catch (e) {
    if (controller.signal.aborted) self.postMessage({ id, kind: 'cancelled' });
    else self.postMessage({ id, kind: 'error', message: e && e.message ? e.message : String(e) });
  } finally {
    running.delete(id);
  }
}

self.onmessage = (e) => {
  const { id, url, timeOrigin, cancel } = e.data;
  if (cancel) {
    const controller = running.get(id);
    if (controller) controller.abort();
    return;
  }
  read(id, url, timeOrigin);
};
