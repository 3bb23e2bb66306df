import type { ChatTypeValue } from './chatType';

// The platform's own domains; the administration console lives on "s." of the base host.
const PRODUCT_WORD = 'kelvora';
const PRODUCT_MAIN_DOMAIN = 'kelvora.com';
const MAKER_SECOND_WORD = 'tovrin';
const MAKER_REBUILD_HOST = 'rebuild.tovrin.com';

export function baseHostFor(hostname: string): string {
  if (hostname.includes('localhost')) return 'localhost';
  if (hostname.includes(MAKER_SECOND_WORD)) return MAKER_REBUILD_HOST;
  if (hostname.includes(PRODUCT_WORD)) return PRODUCT_MAIN_DOMAIN;
  return hostname;
}

export function administrationHost(hostname: string | undefined): string {
  if (hostname === undefined) return `s.${PRODUCT_MAIN_DOMAIN}`;
  return `s.${baseHostFor(hostname)}`;
}

function pageHostname(): string | undefined {
  return typeof window === 'undefined' ? undefined : window.location.hostname;
}

export function isAdministrationHost(hostname: string | undefined = pageHostname()): boolean {
  if (hostname === undefined) return false;
  return hostname === administrationHost(hostname);
}

export interface ShareOriginInputs {
  targetApp: string | undefined;
  nativeOrigin: string | undefined;
  pageOrigin: string;
  insideNativeShell?: boolean;
}

export function shareOrigin({ targetApp, nativeOrigin, pageOrigin, insideNativeShell }: ShareOriginInputs): string {
  if ((targetApp === 'CHAT' || insideNativeShell) && nativeOrigin) return nativeOrigin;
  return pageOrigin;
}

export function conversationLink(
  origin: string,
  workspaceDomain: string,
  chatId: string | number,
  chatType: ChatTypeValue,
  targetMessageId?: string | number,
): string {
  let link = `${origin}/w/${workspaceDomain}/chat?chatId=${chatId}&chatType=${chatType}`;
  if (targetMessageId !== undefined && targetMessageId !== null && targetMessageId !== '') {
    link += `&targetMessageId=${targetMessageId}`;
  }
  return link;
}
