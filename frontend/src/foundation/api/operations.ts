import type { AxiosInstance, AxiosResponse } from 'axios';
import type { ApiEnvelope, ApiMeta, MessagePage } from './envelope';

export type Params = Record<string, unknown>;

interface CachedPages<T> {
  pages?: { data?: T[] }[];
}

function failIfFalse<T>(envelope: ApiEnvelope<T>, fallback: string): void {
  if (!envelope.status) throw new Error(envelope.message || fallback);
}

function withId(path: string, id: unknown): string {
  return id === undefined || id === null || id === '' ? path : `${path}/${id}`;
}

export interface CursorItem {
  id: string | number;
  created_at?: string;
}

/** The id the first page of a cursor list starts from: the earlier end of what is cached. */
export function cursorStart<T extends CursorItem>(cached: CachedPages<T> | undefined): T['id'] | undefined {
  const first = cached?.pages?.[0]?.data;
  if (!first || first.length === 0) return undefined;
  const head = first[0];
  const tail = first[first.length - 1];
  if (first.length === 1 || head === tail) return head.id;
  const headTime = Date.parse(head.created_at ?? '');
  const tailTime = Date.parse(tail.created_at ?? '');
  return tailTime < headTime ? tail.id : head.id;
}

export function pageResult<T>(envelope: ApiEnvelope<T>) {
  const meta: ApiMeta = envelope.meta ?? {};
  return {
    data: envelope.data,
    nextPage: meta.next,
    hasNextPage: (meta.currentPage ?? 0) < (meta.lastPage ?? 0),
    message: envelope.message,
  };
}

export function downloadFileName(contentDisposition: string | undefined, now: Date = new Date()): string {
  const match = contentDisposition?.split('filename=')[1];
  if (match !== undefined) return match.replace(/^"/, '').replace(/"$/, '');
  return `export-${now.toISOString()}.xlsx`;
}

export function createOperations(client: AxiosInstance, readCache: (key: readonly unknown[]) => unknown = () => undefined) {
  const body = <T>(response: AxiosResponse<ApiEnvelope<T>>) => response.data;

  return {
    async getData<T>(path: string): Promise<T> {
      const envelope = body(await client.get<ApiEnvelope<T>>(path));
      failIfFalse(envelope, 'Failed to fetch data');
      return envelope.data;
    },

    async getItem<T>(path: string, id?: unknown, params?: Params) {
      const envelope = body(await client.get<ApiEnvelope<T>>(withId(path, id), { params }));
      failIfFalse(envelope, 'Failed to fetch data');
      return { data: envelope.data, message: envelope.message };
    },

    async getPage<T>(path: string, page = 1, params?: Params) {
      const envelope = body(await client.get<ApiEnvelope<T>>(path, { params: { page, ...params } }));
      failIfFalse(envelope, 'Failed to fetch clients');
      return pageResult(envelope);
    },

    async getTablePage<T>(path: string, params: Params = {}, perPage = 10) {
      const page = (params.page as number | undefined) ?? 1;
      const envelope = body(await client.get<ApiEnvelope<T>>(path, { params: { perPage, ...params, page } }));
      failIfFalse(envelope, 'Failed to fetch clients');
      return { data: envelope.data, meta: envelope.meta, message: envelope.message };
    },

    async getMessageCursorPage<T extends CursorItem>(path: string, pageParam: unknown, cache: unknown, key: readonly unknown[], params?: Params) {
      const query: Params = { ...params };
      if (pageParam === 1 || pageParam === undefined) {
        const start = cursorStart((cache as CachedPages<T> | undefined) ?? (readCache(key) as CachedPages<T> | undefined));
        if (start !== undefined) query.from_message_id = start;
      } else {
        query.messageId = pageParam;
      }
      const envelope = body(await client.get<ApiEnvelope<T[]>>(path, { params: query }));
      failIfFalse(envelope, 'Failed to fetch clients');
      return { data: envelope.data, nextPage: undefined, hasNextPage: envelope.meta?.has_more ?? false, message: envelope.message };
    },

    async getDirectionalPage<T>(path: string, messageId: unknown, params: Params | undefined, direction: string): Promise<MessagePage<T>> {
      const query: Params = { ...params, direction };
      if (messageId !== -1 && messageId !== undefined && messageId !== null) query.messageId = messageId;
      const envelope = body(await client.get<ApiEnvelope<T[]>>(path, { params: query }));
      const data = envelope.data ?? [];
      const hasMore = envelope.meta?.has_more ?? false;
      return { data, nextPage: undefined, lastMessage: hasMore ? data[data.length - 1] : undefined, hasNextPage: hasMore, message: envelope.message };
    },

    async postItem<T, P = unknown>(path: string, payload: unknown, passThrough?: P) {
      const envelope = body(await client.post<ApiEnvelope<T>>(path, payload));
      return { data: envelope.data, message: envelope.message, status: envelope.status, passThrough };
    },

    async patchItem<T>(path: string, id: unknown, payload: unknown, fullPath = false) {
      const envelope = body(await client.patch<ApiEnvelope<T>>(fullPath ? path : withId(path, id), payload));
      return { data: envelope.data, message: envelope.message, status: envelope.status };
    },

    async patchUrl<T>(path: string, payload: unknown) {
      const envelope = body(await client.patch<ApiEnvelope<T>>(path, payload));
      return { data: envelope.data, message: envelope.message, status: envelope.status };
    },

    async putItem<T>(path: string, id: unknown, payload: unknown) {
      const envelope = body(await client.put<ApiEnvelope<T>>(withId(path, id), payload));
      failIfFalse(envelope, 'Failed to edit');
      return { data: envelope.data, message: envelope.message };
    },

    async deleteItem(path: string, payload: Params = {}, hardDelete = false) {
      const data = hardDelete ? { ...payload, hardDelete: true } : { ...payload };
      const envelope = body(await client.delete<ApiEnvelope<unknown>>(path, { data }));
      return envelope.message;
    },

    async postAction(path: string, payload?: unknown) {
      const envelope = body(await client.post<ApiEnvelope<unknown>>(path, payload));
      return envelope.message;
    },

    async downloadExport(path: string, params?: Params): Promise<{ success: boolean; filename: string }> {
      try {
        const response = await client.get<Blob>(path, { params, responseType: 'blob' });
        const filename = downloadFileName(response.headers['content-disposition'] as string | undefined);
        const file = new Blob([response.data], { type: String(response.headers['content-type'] ?? 'application/octet-stream') });
        const url = URL.createObjectURL(file);
        const link = document.createElement('a');
        link.href = url;
        link.download = filename;
        document.body.appendChild(link);
        link.click();
        setTimeout(() => {
          link.remove();
          URL.revokeObjectURL(url);
        }, 100);
        return { success: true, filename };
      } catch {
        return { success: false, filename: 'unknown' };
      }
    },
  };
}

export type Operations = ReturnType<typeof createOperations>;
