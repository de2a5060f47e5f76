// Serves the built page on 127.0.0.1: either the way any static web host would, with the types a
// browser needs for streaming WebAssembly compilation and no isolation headers, or with the server
// that ./run.sh --web starts (scripts/serve-web.py), which makes the page cross-origin isolated.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// `port` 0 takes any free port; another serves the same address again after a close.
export async function serveDirectory(root, port = 0) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const relative = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = path.join(root, path.normalize(relative));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  // The browser's idle connections too, so that the server is gone at once.
  const close = () => new Promise((r) => {
    server.close(r);
    server.closeAllConnections();
  });
  return {url: `http://127.0.0.1:${server.address().port}/`, port: server.address().port, close};
}

const serverScript = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../scripts/serve-web.py');

// The run script's server on a free port, as {url, close}; it prints its address when it listens.
export async function serveWithRunScriptServer(root) {
  const child = spawn('python3', [serverScript, root], {env: {...process.env, VELMYR_PORT: '0'},
    stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (data) => {
      text += data;
      const match = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (match) resolve(match[1]);
    });
    child.on('exit', (code) => reject(new Error(`the page's server ended with status ${code}: ${text}`)));
  });
  const close = () => new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.on('exit', resolve);
    child.kill('SIGTERM');
  });
  return {url, close};
}
