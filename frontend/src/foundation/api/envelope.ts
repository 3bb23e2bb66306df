export interface ApiFieldError {
  field: string | string[];
  code: string;
  message?: string;
}

export interface ApiMeta {
  next?: number;
  currentPage?: number;
  lastPage?: number;
  has_more?: boolean;
  [key: string]: unknown;
}

export interface ApiEnvelope<T = unknown> {
  status: boolean;
  message?: string;
  data: T;
  meta?: ApiMeta;
  fields?: ApiFieldError[];
  code?: string;
}

export interface MessagePage<T> {
  data: T[];
  nextPage: undefined;
  lastMessage: T | undefined;
  hasNextPage: boolean;
  message?: string;
}
