// How a write over REST ends: an envelope with "status" false is a failure with its error code;
// the member sees loading, success and the error's text as toasts.
import { firstFieldCode, responseEnvelope } from '../../foundation/errors/fieldErrorMapping';
import { errorText } from '../../foundation/i18n/i18n';
import { toast } from '../../foundation/shell/toast';

/** A write whose envelope says "status" false fails with the envelope's first error code. */
export class WriteError extends Error {
  constructor(message: string, readonly code: string | undefined) {
    super(message);
  }
}

export async function judged<T extends { status?: boolean; message?: string; data?: unknown }>(write: Promise<T>): Promise<T> {
  const result = await write;
  if (result.status === false) {
    const data = result.data as { fields?: { code?: string }[]; code?: string } | undefined;
    throw new WriteError(result.message || 'Failed', data?.fields?.[0]?.code ?? data?.code);
  }
  return result;
}

/** The text of a failed write: its server error code, in the current language. */
export function writeErrorText(error: unknown): string {
  if (error instanceof WriteError) return errorText(error.code);
  return errorText(firstFieldCode(error) ?? (responseEnvelope(error)?.code as string | undefined));
}

export function withToasts<T>(operation: Promise<T>, loading: string, success: string): Promise<T> {
  return toast.promise(operation, { loading, success, error: writeErrorText });
}

export const logFailure = (what: string) => (error: unknown) => console.warn(`${what} failed:`, error);
