import type { FieldValues, Path, UseFormReturn } from 'react-hook-form';
import axios from 'axios';
import type { ApiEnvelope } from '../api/envelope';
import { errorTextWith, type Translate } from './errorText';

/** The part of a react-hook-form form this mapping needs. */
export interface MappableForm {
  getValues(): Record<string, unknown>;
  setError(name: string, error: { type: string; message: string }): void;
}

export const INTERNAL_SERVER_ERROR = 'ERS_0001';
export const NETWORK_UNREACHABLE = 'network.unreachable';

/** A request that got no answer at all. */
export const isUnanswered = (error: unknown): boolean => axios.isAxiosError(error) && !error.response;

export function responseEnvelope(error: unknown): Partial<ApiEnvelope> | undefined {
  if (!axios.isAxiosError(error)) return undefined;
  const data = error.response?.data;
  return data && typeof data === 'object' ? (data as Partial<ApiEnvelope>) : undefined;
}

export function firstFieldCode(error: unknown): string | undefined {
  return responseEnvelope(error)?.fields?.[0]?.code;
}

/**
 * Puts the answer's field errors on the form(s) and answers the summary text.
 * HTTP-client failures never set a form-level error; anything else sets "root".
 */
export function fieldErrorMappingWith(
  translate: Translate,
  error: unknown,
  form?: MappableForm,
  forms?: MappableForm[],
): string {
  if (axios.isAxiosError(error)) {
    // No answer at all (network down, server gone, time-out): the server made no error, so say what happened.
    if (isUnanswered(error)) return translate(NETWORK_UNREACHABLE);
    const fields = responseEnvelope(error)?.fields ?? [];
    const summary = errorTextWith(translate, fields[0]?.code ?? INTERNAL_SERVER_ERROR);
    for (const item of fields) {
      const names = Array.isArray(item.field) ? item.field : [item.field];
      const message = errorTextWith(translate, item.code);
      for (const name of names) {
        const target =
          forms && forms.length > 1 ? forms.find((candidate) => name in (candidate.getValues() ?? {})) : (form ?? forms?.[0]);
        target?.setError(name, { type: 'server', message });
      }
    }
    return summary;
  }
  const text = errorTextWith(translate, INTERNAL_SERVER_ERROR);
  (form ?? forms?.[0])?.setError('root', { type: 'server', message: text });
  return text;
}

/** Adapts a react-hook-form form to the mapping. */
export function mappable<T extends FieldValues>(form: UseFormReturn<T>): MappableForm {
  return {
    getValues: () => form.getValues() as Record<string, unknown>,
    setError: (name, error) => form.setError(name as Path<T>, error),
  };
}
