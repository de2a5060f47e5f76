// The page's service worker (velmyr-service-worker.js), from the page's side: it makes the page
// cross-origin isolated on a host that sends no isolation headers, and keeps it for use offline.
//
// A page that the worker does not serve yet was loaded without the headers; once the worker is
// running it is loaded once more, to come under it. A mark kept for the tab's session says that this
// reload was made, and the reloaded page never makes another, so the page cannot reload in a loop.
// Where the browser runs no service worker (blocked, a private window, file:), or the worker does not
// make the page isolated, the page draws on one thread and says why.
const kWorkerScript = 'velmyr-service-worker.js';
const kReloadMark = 'velmyr-reloaded-for-isolation';
// How long a first visit waits for the worker to fetch the page's files before it starts on one
// thread: the next visit is then isolated from its start.
const kInstallTimeoutMs = 30000;
const kNoWorker = 'the page is not cross-origin isolated, and the browser runs no service worker for it';
const kNotYet = 'the page is not cross-origin isolated, and its service worker is not running yet';
const kNotIsolated = 'the page is not cross-origin isolated, even under its service worker';
const kUpdated = 'Velmyr has been updated: the new version starts when the page is loaded again.';

// Whether a new build's worker has taken over since the page was loaded.
let outdated = false;

// The tab's session storage, or null where the browser keeps none for the page.
function sessionStore(global) {
  try {
    const store = global.sessionStorage;
    store.getItem(kReloadMark);
    return store;
  } catch {
    return null;
  }
}

// Resolves true once the worker serves the page (or would serve its next load), false when it failed
// to install or took too long.
function running(container, registration) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), kInstallTimeoutMs);
    const done = (ok) => {
      clearTimeout(timer);
      resolve(ok);
    };
    container.addEventListener('controllerchange', () => done(true), {once: true});
    const worker = registration.installing || registration.waiting;
    if (worker) worker.addEventListener('statechange', () => { if (worker.state === 'redundant') done(false); });
    if (container.controller || (registration.active && !worker)) done(true);
  });
}

// Tells the user, once, when a new build's worker takes over from the one that served this page: the
// page keeps running the program it loaded, and its next run loads the page again.
function watchForUpdates(container, notice) {
  let controller = container.controller;
  container.addEventListener('controllerchange', () => {
    const previous = controller;
    controller = container.controller;
    if (previous && !outdated) {
      outdated = true;
      notice.textContent = kUpdated;
    }
  });
}

// Brings the page under its service worker. Resolves to the reason the page draws on one thread, or
// null when it may use threads; never resolves when the page is being loaded again to come under the
// worker.
export async function comeUnderServiceWorker(doc) {
  const global = doc.defaultView;
  const container = global.navigator.serviceWorker;
  if (!container) return global.crossOriginIsolated ? null : kNoWorker;
  watchForUpdates(container, doc.getElementById('update-notice'));
  const store = sessionStore(global);
  const reloaded = store !== null && store.getItem(kReloadMark) !== null;
  if (store) store.removeItem(kReloadMark);
  const registering = container.register(kWorkerScript);
  // An isolated page (a server that sends the headers, or the worker's) only keeps the worker for
  // its next load.
  if (global.crossOriginIsolated) {
    registering.catch(() => {});
    return null;
  }
  let registration;
  try {
    registration = await registering;
  } catch {
    return kNoWorker;
  }
  if (reloaded) return kNotIsolated;
  if (!store || !await running(container, registration)) return kNotYet;
  const reload = () => {
    store.setItem(kReloadMark, '1');
    global.location.reload();
  };
  // A later reload may bring this page itself back from the browser's back-forward cache, where it
  // waits for its reload: it makes that one, again marked, once it is shown (the browser drops a
  // reload asked for while it shows the page).
  global.addEventListener('pageshow', (event) => { if (event.persisted) setTimeout(reload, 0); });
  reload();
  return new Promise(() => {});
}

// Whether a new build has taken over since the page was loaded: a new run then loads the page again.
export function pageIsOutdated() {
  return outdated;
}
