// The reference: npm socket.io doing the same broadcast as socketio-bench-server.
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// socket.io is installed with the devserver's test packages.
const here = path.dirname(fileURLToPath(import.meta.url));
const { Server } = createRequire(path.join(here, '../tests/js/package.json'))('socket.io');

const port = Number(process.argv[2] || 0);
const httpServer = createServer();
const io = new Server(httpServer, { transports: ['websocket'], serveClient: false });
io.on('connection', (socket) => {
  socket.join('chat:1');
  socket.on('bench:send', (payload) => io.to('chat:1').emit('chat:message:new', payload));
});
httpServer.listen(port, '127.0.0.1', () => {
  console.log(`reference socket.io listening on http://127.0.0.1:${httpServer.address().port}`);
});
process.on('SIGTERM', () => process.exit(0));
