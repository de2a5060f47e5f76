import {launchBrowser} from './browser.mjs';
import {serveDirectory} from './static_server.mjs';
const server = await serveDirectory(process.argv[2] || '/work/wt/web/build/web-bench');
const b = await launchBrowser();
const p = await b.browser.newPage();
await p.goto(server.url + 'index.html');
await p.waitForFunction(() => window.velmyrFrameBench && window.velmyrFrameBench.done, {timeout: 120000});
console.log(JSON.stringify(await p.evaluate(() => window.velmyrFrameBench)));
await b.close(); await server.close();
