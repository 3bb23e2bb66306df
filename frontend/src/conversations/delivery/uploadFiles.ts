// Stores a message's local files in the conversation's storage space; one request for all files.
import type { AxiosProgressEvent } from 'axios';
import { apiClient, type ApiEnvelope } from '../../foundation/api';
import type { UploadFiles } from './deliver';

interface StoredFile {
  id: string | number;
}

export const uploadFiles: UploadFiles = async (storageSpaceId, files, onProgress) => {
  const form = new FormData();
  for (const file of files) form.append('files', file, file.name);
  // Multipart bodies carry no request time-out, so a large file is never cut off.
  const response = await apiClient.post<ApiEnvelope<{ files?: StoredFile[] }>>(`/storage-space/${encodeURIComponent(storageSpaceId)}/files`, form, {
    onUploadProgress: (event: AxiosProgressEvent) => {
      const total = event.total ?? 0;
      onProgress(event.loaded, total);
    },
  });
  const envelope = response.data;
  if (!envelope?.status) throw new Error(envelope?.message || 'Uploading failed');
  const stored = envelope.data?.files ?? [];
  if (stored.length !== files.length) throw new Error('The server stored a different number of files');
  return stored.map((file) => String(file.id));
};
