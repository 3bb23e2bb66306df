// LiveKit-style access tokens: HS256 JWTs signed with the API secret, issued by the API key.
import { createHash } from 'node:crypto';
import { SignJWT, jwtVerify } from 'jose';

const secretBytes = (secret) => new TextEncoder().encode(secret);

export class TokenError extends Error {
  constructor(code, message) { super(message); this.code = code; }
}

// Verifies signature, issuer and time; answers the claims.
export async function verifyToken(token, { apiKey, apiSecret }) {
  if (typeof token !== 'string' || token === '') throw new TokenError('unauthenticated', 'no access token');
  try {
    const { payload } = await jwtVerify(token, secretBytes(apiSecret), {
      algorithms: ['HS256'], issuer: apiKey, clockTolerance: 0,
    });
    return payload;
  } catch (err) {
    const reason = err?.code === 'ERR_JWT_EXPIRED' ? 'token expired'
      : err?.code === 'ERR_JWT_CLAIM_VALIDATION_FAILED' ? `token ${err.claim ?? 'claim'} not valid`
        : 'invalid token';
    throw new TokenError('unauthenticated', reason);
  }
}

// A join needs an identity, roomJoin and a room; the room of the request, when named, must match.
export async function verifyJoinToken(token, config, requestedRoom) {
  const claims = await verifyToken(token, config);
  const grant = claims.video ?? {};
  if (!claims.sub) throw new TokenError('unauthenticated', 'token has no identity');
  if (grant.roomJoin !== true || typeof grant.room !== 'string' || grant.room === '') {
    throw new TokenError('permission_denied', 'token does not grant joining a room');
  }
  if (requestedRoom && requestedRoom !== grant.room) {
    throw new TokenError('permission_denied', 'token is for another room');
  }
  return {
    identity: String(claims.sub),
    name: typeof claims.name === 'string' ? claims.name : '',
    metadata: typeof claims.metadata === 'string' ? claims.metadata : '',
    attributes: typeof claims.attributes === 'object' && claims.attributes ? claims.attributes : {},
    room: grant.room,
    canPublish: grant.canPublish !== false,
    canSubscribe: grant.canSubscribe !== false,
    canPublishData: grant.canPublishData !== false,
    canPublishSources: Array.isArray(grant.canPublishSources) ? grant.canPublishSources : [],
    hidden: grant.hidden === true,
  };
}

export async function signToken(claims, { apiKey, apiSecret }, ttlSeconds = 600) {
  return new SignJWT(claims).setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
    .setIssuer(apiKey).setIssuedAt().setNotBefore('0s')
    .setExpirationTime(Math.floor(Date.now() / 1000) + ttlSeconds).sign(secretBytes(apiSecret));
}

// The header of a webhook: a token whose sha256 claim binds the body.
export function signWebhook(body, config) {
  const sha256 = createHash('sha256').update(body).digest('base64');
  return signToken({ sha256 }, config, 300);
}
