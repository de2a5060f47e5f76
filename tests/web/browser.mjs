// Debian's Chromium, headless, driven through the DevTools protocol; nothing here downloads a browser.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.VELMYR_CHROMIUM || '/usr/bin/chromium';

// blockSiteData: the profile's setting that lets no site keep data, which also keeps every site
// from running a service worker.
export async function launchBrowser({blockSiteData = false} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-chromium-'));
  if (blockSiteData) {
    fs.mkdirSync(path.join(profile, 'Default'));
    fs.writeFileSync(path.join(profile, 'Default', 'Preferences'),
      JSON.stringify({profile: {default_content_setting_values: {cookies: 2}}}));
  }
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args,
    ignoreDefaultArgs: ['--headless=new'],
    defaultViewport: {width: 1100, height: 800},
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, profile, close};
}

// Makes the tab's pages those of a browser without service workers (as some private windows are).
export function withoutServiceWorkers(tab) {
  return tab.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
}
