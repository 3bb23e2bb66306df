export async function handleTwirp(service, req, res) { res.writeHead(404); res.end(); }
