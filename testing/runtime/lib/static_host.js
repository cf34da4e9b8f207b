'use strict';
// Static web servers for a web edition (foliant-pack web), started on
// 127.0.0.1 for a test or a benchmark: Debian's nginx with a configuration
// of our own in a scratch folder (its own pid, logs and temporary folders,
// no root; gzip_static on, as a shelf's hosts are told to), and Python's http.server, which serves names case-sensitively
// and knows nothing of any book. Each answers { origin, stop() }; every
// caller must stop it.

const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { waitFor } = require('./wait');

const NGINX = process.env.FOLIANT_NGINX || '/usr/sbin/nginx';

/** A port that was free a moment ago on 127.0.0.1. */
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function connects(port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port }, () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

/** Stops `child` and waits until it has ended. */
function stopper(child, cleanup = () => {}) {
  return async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await Promise.race([ended, new Promise((r) => setTimeout(r, 5000))]);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    }
    cleanup();
  };
}

/** Runs `child` until `port` answers; raises with its output when it ends first. */
async function started(child, port, what) {
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  let failed = null;
  child.on('error', (e) => { failed = e; });
  await waitFor(`${what} to listen on ${port}`, async () => {
    if (failed) throw failed;
    if (child.exitCode !== null) throw new Error(`${what} ended with ${child.exitCode}: ${output}`);
    return connects(port);
  }, { timeout: 10000, interval: 50 });
}

/**
 * nginx serving the folder `root` at http://127.0.0.1:PORT/; with
 * `accessLog`, each response's bytes on the wire ($bytes_sent) a line of
 * that file.
 */
async function startNginx(root, { accessLog } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-nginx-'));
  const port = await freePort();
  const temp = (name) => path.join(dir, name);
  // Started by root, nginx's workers would be another user, who cannot
  // read a scratch folder of root's: they stay the user who started it.
  const user = process.getuid && process.getuid() === 0 ? `user ${os.userInfo().username};\n` : '';
  fs.writeFileSync(temp('nginx.conf'), `daemon off;
${user}worker_processes 1;
pid ${temp('nginx.pid')};
error_log ${temp('error.log')} warn;
events { worker_connections 256; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  log_format sent '$bytes_sent';
  access_log ${accessLog ? `${accessLog} sent` : 'off'};
  client_body_temp_path ${temp('body')};
  proxy_temp_path ${temp('proxy')};
  fastcgi_temp_path ${temp('fastcgi')};
  uwsgi_temp_path ${temp('uwsgi')};
  scgi_temp_path ${temp('scgi')};
  sendfile on;
  # A shelf's .gz copies sent as they are to a browser that accepts gzip.
  gzip_static on;
  server {
    listen 127.0.0.1:${port};
    root ${root};
  }
}
`);
  const child = spawn(NGINX, ['-p', dir, '-e', temp('error.log'), '-c', temp('nginx.conf')],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const stop = stopper(child, () => fs.rmSync(dir, { recursive: true, force: true }));
  try {
    await started(child, port, 'nginx');
  } catch (e) {
    await stop();
    throw e;
  }
  return { origin: `http://127.0.0.1:${port}`, stop };
}

/** python3 -m http.server serving the folder `root`. */
async function startPythonServer(root) {
  const port = await freePort();
  const child = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', root],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const stop = stopper(child);
  try {
    await started(child, port, 'http.server');
  } catch (e) {
    await stop();
    throw e;
  }
  return { origin: `http://127.0.0.1:${port}`, stop };
}

const STATIC_HOSTS = { nginx: startNginx, 'http.server': startPythonServer };

module.exports = { startNginx, startPythonServer, STATIC_HOSTS, freePort };
