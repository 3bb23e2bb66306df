// "online:4g", "offline:unknown", … noted on every request for the error reports.

interface NetworkInformationLike {
  effectiveType?: string;
  type?: string;
  downlink?: number;
  rtt?: number;
  addEventListener?: (name: string, handler: () => void) => void;
}

let status = 'unknown';

function connection(): NetworkInformationLike | undefined {
  return typeof navigator === 'undefined' ? undefined : (navigator as unknown as { connection?: NetworkInformationLike }).connection;
}

function compute(): string {
  if (typeof navigator === 'undefined') return 'unknown';
  const info = connection();
  return `${navigator.onLine ? 'online' : 'offline'}:${info?.type ?? info?.effectiveType ?? 'unknown'}`;
}

export function networkStatus(): string {
  return status;
}

export interface NetworkFacts {
  net_online: boolean | null;
  net_type: string | null;
  net_conn_type: string | null;
  net_downlink: number | null;
  net_rtt: number | null;
}

export function networkFacts(): NetworkFacts {
  const info = connection();
  return {
    net_online: typeof navigator === 'undefined' ? null : navigator.onLine,
    net_type: info?.effectiveType ?? null,
    net_conn_type: info?.type ?? null,
    net_downlink: info?.downlink ?? null,
    net_rtt: info?.rtt ?? null,
  };
}

export function watchNetworkStatus(): void {
  if (typeof window === 'undefined') return;
  const update = () => {
    status = compute();
  };
  update();
  window.addEventListener('online', update);
  window.addEventListener('offline', update);
  connection()?.addEventListener?.('change', update);
}
